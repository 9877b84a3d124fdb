// The engine's frame contract: routine timing, activity, removal, tags, triggers, tweens, scenes.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/ui.h"

namespace {

using namespace core;
using Trace = std::vector<std::string>;
// The waits below are reckoned in frames of this length: 0.5 s is 30 of them, and a physics step
// of 0.02 s is a little more than one.
constexpr double kDt = 1.0 / 60.0;

// Records the frame phases it sees, so a test can read the order of one frame.
struct Probe : Component {
    // The flags ask for the two per-frame calls. Start and OnDestroy arrive without a flag of
    // their own, just as Waker further down names none and still gets Awake and Start.
    explicit Probe(Trace& t, std::string n = "p") : Component(kUpdate | kLateUpdate), trace(t), name(std::move(n)) {}
    Trace& trace;
    std::string name;
    std::function<void(Probe&)> onUpdate;
    void Start() override { trace.push_back(name + ".start"); }
    void Update() override {
        trace.push_back(name + ".update");
        // The callback is moved out of the member before it is called, so it runs in one update
        // and not in the ones after it, and it may install a successor without overwriting the
        // function being executed.
        if (onUpdate) std::exchange(onUpdate, {})(*this);
    }
    void LateUpdate() override { trace.push_back(name + ".late"); }
    void OnDestroy() override { trace.push_back(name + ".destroy"); }

    // Serves for all the kinds of wait: it suspends on whatever awaitable it is given, then logs
    // the label with the frame it resumed in, such as "r@31". Both parameters are taken by value
    // because a coroutine keeps its own copies across a suspension, while references to the
    // caller's temporaries would dangle.
    template <class Wait>
    Routine WaitThen(Wait wait, std::string label) {
        co_await wait;
        trace.push_back(label + "@" + std::to_string(engine().clock().frame));
    }
    // Has no end of its own, so the number of labels in the trace tells in how many frames the
    // routine was still being resumed.
    Routine Forever(std::string label) {
        for (;;) {
            co_await NextFrame{};
            trace.push_back(label);
        }
    }
};

struct EngineFixture : ::testing::Test {
    Trace trace;  // outlives the engine: components log their OnDestroy into it
    Engine e;
    // Creates the object unplaced, attaches the probe and places it last, so it joins the scene
    // with its component already on it. Spawn, used in other tests, gives an object that is in the
    // scene at once.
    Probe& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = e.Create(name, parent);
        Probe& p = o.AddComponent<Probe>(trace, name);
        e.Place(o);
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    bool Has(const std::string& entry) const { return std::find(trace.begin(), trace.end(), entry) != trace.end(); }
};

TEST_F(EngineFixture, WaitsBegunInUpdateLandWhereTheContractSays) {
    struct Case {
        const char* what;
        std::function<Routine(Probe&)> start;
        std::uint64_t resumesInFrame;
        const char* after;  // the phase the resumption follows in that frame
    };
    // Each wait begins in the update of frame 1, so one lasting n frames resumes in frame 1 + n:
    // 0.5 s is 30 frames and gives 31, real 0.25 s is 15 and gives 16. Even 0.001 s cannot end in
    // the frame that began it and shares frame 2 with NextFrame. The end-of-frame wait alone
    // finishes inside frame 1.
    const std::vector<Case> cases = {
        {"0.001 s", [](Probe& p) { return p.WaitThen(WaitSeconds{0.001f}, "r"); }, 2, "p.update"},
        {"next frame", [](Probe& p) { return p.WaitThen(NextFrame{}, "r"); }, 2, "p.update"},
        {"end of frame", [](Probe& p) { return p.WaitThen(EndOfFrame{}, "r"); }, 1, "p.late"},
        {"0.5 s = 30 frames", [](Probe& p) { return p.WaitThen(WaitSeconds{0.5f}, "r"); }, 31, "p.update"},
        {"real 0.25 s", [](Probe& p) { return p.WaitThen(WaitRealSeconds{0.25f}, "r"); }, 16, "p.update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace t;
        Engine engine;
        GameObject& o = engine.Spawn("o");
        Probe& p = o.AddComponent<Probe>(t);
        // Starting the routine from inside Update fixes the phase in which the wait begins.
        // Started from the test body it would begin between two frames, and the expected numbers
        // would no longer describe the same case.
        p.onUpdate = [&](Probe& self) { self.StartRoutine(c.start(self)); };
        for (int i = 0; i < 40; ++i) engine.Frame(kDt);
        const std::string expected = "r@" + std::to_string(c.resumesInFrame);
        auto it = std::find(t.begin(), t.end(), expected);
        ASSERT_NE(it, t.end());
        // The entry just before the resumption gives its phase: "p.update" means after Update but
        // ahead of LateUpdate in the same frame. Stepping back one is valid because the start and
        // update of frame 1 are logged before any routine resumes.
        EXPECT_EQ(*(it - 1), c.after);
    }
}

TEST_F(EngineFixture, EndOfFrameWaitBegunAtEndOfFrameLandsAtTheNextFrameEnd) {
    Probe& p = Make("p");
    // A static function keeps what it needs in the coroutine's own frame. A capturing lambda would
    // leave the suspended routine pointing at captures that vanish with the lambda object.
    struct Twice {
        static Routine Run(Probe& self) {
            co_await EndOfFrame{};
            self.trace.push_back("first@" + std::to_string(self.engine().clock().frame));
            co_await EndOfFrame{};
            self.trace.push_back("second@" + std::to_string(self.engine().clock().frame));
        }
    };
    p.onUpdate = [](Probe& self) { self.StartRoutine(Twice::Run(self)); };
    Frames(3);
    EXPECT_TRUE(Has("first@1"));
    // The second wait is begun while frame 1 is serving its end-of-frame waits, and must not be
    // served in that same pass. If it were, a routine looping on EndOfFrame would never let the
    // frame finish.
    EXPECT_TRUE(Has("second@2"));
}

TEST_F(EngineFixture, RealTimeWaitsFollowRealTimeAloneAndGameWaitsDoNot) {
    Probe& p = Make("p");
    Frames(1);
    // Both waits last 2 s, so just the clock they follow can separate them. The 5 s gap counts as
    // real time alone. The next frame adds 1/60 s to each clock, which finds the real wait long
    // overdue and the game wait with almost 2 s to go.
    p.StartRoutine(p.WaitThen(WaitRealSeconds{2.0f}, "real"));
    p.StartRoutine(p.WaitThen(WaitSeconds{2.0f}, "game"));
    // The app was in the background: real time passes with no frame.
    e.AdvanceRealTime(5.0);
    // Moving the real clock resumes nothing by itself: an overdue routine still waits for a frame
    // to run it, which is why it logs frame 2 and not frame 1.
    EXPECT_FALSE(Has("real@1"));
    Frames(1);
    EXPECT_TRUE(Has("real@2"));
    EXPECT_FALSE(Has("game@2"));
    // Game time is capped per frame, so a long real gap gives at most a third of a second.
    e.Frame(10.0);
    EXPECT_FLOAT_EQ(e.clock().deltaTime, 1.0f / 3.0f);
}

TEST_F(EngineFixture, RoutinesResumeInTheOrderTheySuspended) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    Frames(1);
    // The routines start as b, a, b while the objects were created as a, b. The expected result
    // can therefore come neither from creation order nor from grouping by component, just from the
    // order of suspension.
    b.StartRoutine(b.WaitThen(WaitSeconds{0.05f}, "b1"));
    a.StartRoutine(a.WaitThen(WaitSeconds{0.05f}, "a1"));
    b.StartRoutine(b.WaitThen(WaitSeconds{0.05f}, "b2"));
    trace.clear();
    Frames(5);
    std::vector<std::string> resumed;
    for (const auto& s : trace) {
        // Entries with an '@' come from the routines, the rest from the frame phases. The frame
        // number is cut off because the order is what matters here.
        if (s.find('@') != std::string::npos) resumed.push_back(s.substr(0, s.find('@')));
    }
    EXPECT_EQ(resumed, (std::vector<std::string>{"b1", "a1", "b2"}));
}

TEST_F(EngineFixture, SwitchingOffOrRemovingStopsRoutinesForGood) {
    enum class How { OffSelf, OffParent, Remove, RemoveParent };
    for (How how : {How::OffSelf, How::OffParent, How::Remove, How::RemoveParent}) {
        SCOPED_TRACE(static_cast<int>(how));
        Trace t;
        Engine engine;
        GameObject& parent = engine.Spawn("parent");
        GameObject& child = engine.Spawn("child", &parent);
        Probe& p = child.AddComponent<Probe>(t);
        p.StartRoutine(p.Forever("tick"));
        // The callback holds a share of the counter, so the number stays readable in the test
        // whether or not the engine has already dropped the callback.
        auto counted = std::make_shared<int>(0);
        p.InvokeRepeating("Count", [counted] { ++*counted; }, 0.0f, 0.02f);
        engine.Frame(kDt);
        ASSERT_EQ(std::count(t.begin(), t.end(), "tick"), 1);
        const bool removing = how == How::Remove || how == How::RemoveParent;
        switch (how) {
            case How::OffSelf: child.SetActive(false); break;
            case How::OffParent: parent.SetActive(false); break;
            case How::Remove: engine.Remove(child); break;
            case How::RemoveParent: engine.Remove(parent); break;
        }
        // Switching off stops at once; a removal takes effect at the end of the next frame.
        engine.Frame(kDt);
        const auto ticks = std::count(t.begin(), t.end(), "tick");
        // A removed object lives through the whole next frame and so ticks once more, which makes
        // 2. An object that is off, itself or through its parent, gets no further tick and stays
        // at 1.
        EXPECT_EQ(ticks, removing ? 2 : 1);
        const int calls = *counted;
        // Switching back on is the stricter half of the check: the routine and the repeating call
        // were ended, not paused, so the counts must stay where they are through the five frames
        // below.
        if (how == How::OffSelf) child.SetActive(true);
        if (how == How::OffParent) parent.SetActive(true);
        // After a removal the object is gone by the end of the frame above, so p may be asked just
        // in the two cases that switched it off.
        if (!removing) {
            EXPECT_FALSE(p.IsInvoking("Count"));
        }
        for (int i = 0; i < 5; ++i) engine.Frame(kDt);
        EXPECT_EQ(std::count(t.begin(), t.end(), "tick"), ticks);
        EXPECT_EQ(*counted, calls);
    }
}

TEST_F(EngineFixture, DisablingAComponentKeepsItsRoutines) {
    Probe& p = Make("p");
    p.StartRoutine(p.Forever("tick"));
    Frames(1);
    p.SetEnabled(false);
    Frames(2);
    // One tick before the disabling and two after it make 3, while Update stays at its single call
    // from frame 1. Switching the whole object off would have ended the routine instead.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "tick"), 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.update"), 1);
}

TEST_F(EngineFixture, TagSearchReturnsActiveObjectsInCreationOrder) {
    GameObject& a = e.Spawn("a");
    GameObject& b = e.Spawn("b");
    GameObject& c = e.Spawn("c");
    GameObject& d = e.Spawn("d", &c);
    // Tagged out of creation order; the search still returns the oldest first.
    d.SetTag("Snake");
    b.SetTag("Snake");
    a.SetTag("Snake");
    c.SetTag("Food");
    EXPECT_EQ(e.FindWithTag("Snake"), (std::vector<GameObject*>{&a, &b, &d}));
    c.SetActive(false);  // d's parent: d is no longer active in the scene
    b.SetActive(false);
    EXPECT_EQ(e.FindWithTag("Snake"), (std::vector<GameObject*>{&a}));
    // Tagged counts inactive objects as well: b, which is off itself, and d, which is off through
    // its parent, are still listed next to a. FindWithTag leaves those two out.
    EXPECT_EQ(e.Tagged("Snake").size(), 3u);
    a.SetTag("Untagged");
    EXPECT_TRUE(e.FindWithTag("Snake").empty());
    // An object that is not placed yet is not found.
    GameObject& unplaced = e.Create("later");
    // At this point b and d still carry the tag though they are inactive, so Tagged gives 2 and
    // would give 3 if the unplaced object counted. Once placed, it is the one active match.
    unplaced.SetTag("Snake");
    EXPECT_TRUE(e.Tagged("Snake").size() == 2u);
    e.Place(unplaced);
    EXPECT_EQ(e.FindWithTag("Snake"), (std::vector<GameObject*>{&unplaced}));
}

TEST_F(EngineFixture, RemovalWaitsForTheFrameEndAndTakesTheChildren) {
    Probe& parent = Make("parent");
    Probe& child = Make("child", &parent.object());
    Make("grandchild", &child.object());
    const ObjectHandle hp = parent.object().handle();
    Frames(1);
    // Phases do not interleave between objects: the three starts come first, then the three
    // updates, then the three late updates, each time from the parent down in creation order.
    EXPECT_EQ(trace, (Trace{"parent.start", "child.start", "grandchild.start", "parent.update", "child.update", "grandchild.update", "parent.late", "child.late", "grandchild.late"}));
    trace.clear();
    parent.onUpdate = [&](Probe& self) { self.engine().Remove(self.object()); };
    Frames(1);
    // Removal asked for during Update: the rest of the frame still ran for the whole tree.
    EXPECT_EQ(trace, (Trace{"parent.update", "child.update", "grandchild.update", "parent.late", "child.late",
                            "grandchild.late", "grandchild.destroy", "child.destroy", "parent.destroy"}));
    EXPECT_EQ(e.Get(hp), nullptr);
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST(EngineTeardown, DestroysEveryObjectOnceChildrenFirst) {
    Trace trace;
    {
        Engine e;
        GameObject& parent = e.Spawn("parent");
        parent.AddComponent<Probe>(trace, "parent");
        e.Spawn("child", &parent).AddComponent<Probe>(trace, "child");
        e.Frame(kDt);
        // No Remove is called here. The trace is emptied just before the engine goes out of scope,
        // so what it holds afterwards was logged by the engine's own destructor.
        trace.clear();
    }
    EXPECT_EQ(trace, (Trace{"child.destroy", "parent.destroy"}));
}

// Removed children leave holes closed in batches; whether a batch closed or not, the survivors keep
// the order they joined in, and every walk over the list (activity, search, removal) sees them all.
TEST_F(EngineFixture, ChildrenKeepTheirOrderThroughManyRemovals) {
    GameObject& field = e.Spawn("field");
    // The expected child list, changed in step with the field so that children() can be compared
    // with it after each round.
    std::vector<GameObject*> model;
    for (int i = 0; i < 300; ++i) model.push_back(&Make("c" + std::to_string(i), &field).object());
    // pick is given positions in the current model, not the numbers in the names: after the first
    // round position 5 holds "c8". The frame at the end carries the removals out, so the lists can
    // be compared as soon as the call returns.
    auto removeWhere = [&](auto pick) {
        std::vector<GameObject*> kept;
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (pick(i)) e.Remove(*model[i]);
            else kept.push_back(model[i]);
        }
        model = kept;
        Frames(1);
    };
    // Many holes (a batch closes as they gather), then a few (still open when the list is read),
    // then the tail alone.
    removeWhere([](std::size_t i) { return i % 3 == 1; });
    EXPECT_EQ(field.children(), model);
    // The name is copied while the object still exists, because the next call removes it.
    const std::string gone = model[5]->name();
    removeWhere([](std::size_t i) { return i == 5 || i == 90; });
    EXPECT_EQ(field.FindChild(gone), nullptr);
    EXPECT_EQ(field.FindChild(model[100]->name()), model[100]);
    EXPECT_EQ(field.children(), model);
    // Takes the last three of the 198 children left. The sum on the left avoids size() - 3, which
    // would wrap round to a huge unsigned number for a list shorter than three.
    removeWhere([&](std::size_t i) { return i + 3 >= model.size(); });
    EXPECT_EQ(field.children(), model);
    // Leaving and rejoining puts a child last.
    GameObject* moved = model[10];
    moved->SetParent(nullptr);
    model.erase(model.begin() + 10);
    moved->SetParent(&field);
    model.push_back(moved);
    EXPECT_EQ(field.children(), model);

    field.SetActive(false);
    for (GameObject* c : model) EXPECT_FALSE(c->activeInHierarchy()) << c->name();
    field.SetActive(true);
    // Children go last first.
    Trace expected;
    // The field carries no probe, so its own removal adds no entry after those of its children.
    for (auto it = model.rbegin(); it != model.rend(); ++it) expected.push_back((*it)->name() + ".destroy");
    trace.clear();
    e.Remove(field);
    Frames(1);
    // The children still update during the frame that removes them, so those entries are dropped
    // before the order of the destroys is compared.
    std::erase_if(trace, [](const std::string& t) { return !t.ends_with(".destroy"); });
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST_F(EngineFixture, DelayedRemovalTakesEffectAtTheFirstFrameEndPastTheDelay) {
    Probe& p = Make("p");
    const ObjectHandle h = p.object().handle();
    e.Remove(p.object(), 0.1f);
    Frames(5);  // 5/60 = 0.083 s
    EXPECT_NE(e.Get(h), nullptr);
    Frames(1);  // 0.1 s
    EXPECT_EQ(e.Get(h), nullptr);
}

struct Listener : Component {
    // A listener has no volume of its own, so the tests put a TriggerCircle on the same object. A
    // circle without a listener still takes part in overlaps but logs nothing.
    explicit Listener(Trace& t) : Component(kTriggers), trace(t) {}
    Trace& trace;
    std::function<void(Listener&)> onEnter;  // runs after the first report is traced
    bool withTags = false;                   // the trace also shows the tag each report carries
    void OnTriggerEnter(const TriggerContact& c) override {
        // The tag is read from the contact and not from the other object, because a handler that
        // ran earlier in the same step may have re-tagged that object by now.
        trace.push_back(object().name() + " enter " + c.other.name() + (withTags ? ", tag " + c.otherTag : ""));
        if (onEnter) std::exchange(onEnter, {})(*this);
    }
    void OnTriggerStay(const TriggerContact& c) override { trace.push_back(object().name() + " stay " + c.other.name()); }
};

TEST_F(EngineFixture, TriggersReportFirstThenContinuingOverlapsAndStartAgainAfterAnEnd) {
    GameObject& head = e.Spawn("head");
    head.AddComponent<TriggerCircle>(1.0f);
    head.AddComponent<Listener>(trace);
    GameObject& body = e.Spawn("body");
    body.AddComponent<TriggerCircle>(1.0f);
    // Height is ignored: a tail lies well below the heads.
    body.SetPosition({1.5f, -40.0f, 0.0f});
    // Runs one physics step without a frame around it and returns a copy of what that step alone
    // reported.
    const auto step = [&] {
        trace.clear();
        e.physics().Step();
        return trace;
    };
    // Two radii of 1 reach 2 units, and the distance on the ground is 1.5, so the circles overlap
    // in spite of the 40 units of height between them.
    EXPECT_EQ(step(), Trace{"head enter body"});
    EXPECT_EQ(step(), Trace{"head stay body"});
    body.SetPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(step(), Trace{});
    body.SetPosition({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(step(), Trace{"head enter body"});
    body.SetActive(false);
    EXPECT_EQ(step(), Trace{});
    body.SetActive(true);
    // Switching off ended the overlap although the body never moved, so the pair begins again with
    // an enter and not a stay.
    EXPECT_EQ(step(), Trace{"head enter body"});
    // The radius follows the world scale.
    body.SetPosition({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(step(), Trace{});
    // The distance is 3. Unscaled radii reach 1 + 1 = 2 and miss; scaled by 2.5 the body's circle
    // brings the reach to 3.5.
    body.SetLocalScale(2.5f);
    EXPECT_EQ(step(), Trace{"head enter body"});
}

TEST_F(EngineFixture, TriggerReportsComeInCreationOrderToBothListeners) {
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c"}) {
        GameObject& o = e.Spawn(name);
        o.AddComponent<TriggerCircle>(1.0f);
        o.AddComponent<Listener>(trace);
        objects.push_back(&o);
    }
    // Along x the objects now lie b, a, c, and c was moved before b. The reports still go by
    // creation order, pair a-b, then a-c, then b-c, with the older object of each pair told first.
    objects[2]->SetPosition({0.5f, 0, 0});
    objects[1]->SetPosition({-0.5f, 0, 0});
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"a enter b", "b enter a", "a enter c", "c enter a", "b enter c", "c enter b"}));
}

// Two listeners meet; the older one's report comes first, and its handler acts on the pair before
// the younger one's report is due.
TEST_F(EngineFixture, TriggerReportsCarryTheStepsTagsAndReachEveryListenerStillOn) {
    enum Act { RetagBothAndSwitchSelfOff, SwitchOtherOff, RemoveOther, DisableOthersListener };
    const struct {
        const char* name;
        Act act;
        Trace reports;
    } cases[] = {
        {"switching itself off and re-tagging both leaves the other its report, with the old tag",
         RetagBothAndSwitchSelfOff, {"older enter younger, tag Young", "younger enter older, tag Old"}},
        {"switching the other off takes its report", SwitchOtherOff, {"older enter younger, tag Young"}},
        {"removing the other takes its report", RemoveOther, {"older enter younger, tag Young"}},
        {"switching the other's listener off takes its report", DisableOthersListener, {"older enter younger, tag Young"}},
    };
    for (const auto& c : cases) {
        Engine engine;
        Trace seen;
        Listener* listeners[2];
        GameObject* objects[2];
        for (int k = 0; k < 2; ++k) {
            GameObject& o = engine.Spawn(k == 0 ? "older" : "younger");
            o.SetTag(k == 0 ? "Old" : "Young");
            o.AddComponent<TriggerCircle>(1.0f);
            listeners[k] = &o.AddComponent<Listener>(seen);
            listeners[k]->withTags = true;
            objects[k] = &o;
        }
        GameObject& older = *objects[0];
        GameObject& younger = *objects[1];
        listeners[0]->onEnter = [&](Listener&) {
            switch (c.act) {
                case RetagBothAndSwitchSelfOff:
                    // The report still due must not see this change: the younger object is told of
                    // "Old", the tag from when the step found the pair. It is told even though the
                    // older one is off by then, since the receiver's own state decides.
                    older.SetTag("Untagged");
                    younger.SetTag("Untagged");
                    older.SetActive(false);
                    break;
                case SwitchOtherOff: younger.SetActive(false); break;
                // Remove leaves the object in the scene until a frame ends, and no frame runs in
                // this test, yet the report it was due is withheld at once.
                case RemoveOther: engine.Remove(younger); break;
                case DisableOthersListener: listeners[1]->SetEnabled(false); break;
            }
        };
        engine.physics().Step();
        EXPECT_EQ(seen, c.reports) << c.name;
    }
}

TEST_F(EngineFixture, TriggerReportsSurviveManyRemovalsAndReachOnlyListeners) {
    // The body is created before the head, so the listener is the later object of the pair.
    GameObject& body = e.Spawn("body");
    body.AddComponent<TriggerCircle>(1.0f);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 150; ++i) {
        GameObject& o = e.Spawn("crowd" + std::to_string(i));
        o.AddComponent<TriggerCircle>(1.0f);
        // Neighbours are 3 apart and two circles reach 2, so the crowd touches neither itself nor
        // the pair near the origin and adds no reports.
        o.SetPosition({100.0f + 3.0f * static_cast<float>(i), 0.0f, 0.0f});
        crowd.push_back(&o);
    }
    GameObject& head = e.Spawn("head");
    head.AddComponent<TriggerCircle>(1.0f);
    head.AddComponent<Listener>(trace);
    head.SetPosition({1.0f, 0.0f, 0.0f});
    const auto step = [&] {
        trace.clear();
        e.physics().Step();
        return trace;
    };
    EXPECT_EQ(step(), Trace{"head enter body"});
    // Removing most of the crowd, a few at a time and then many at once, keeps the pair and its
    // state; a volume that moves next to the head afterwards is found.
    for (int i = 0; i < 140; ++i) {
        e.Remove(*crowd[static_cast<std::size_t>(i)]);
        // Frames run after i = 0, 20 and so on up to 120, which removes one object and then groups
        // of 20. The frame after the loop takes the last 19.
        if (i % 20 == 0) {
            Frames(1);
            trace.clear();
        }
    }
    Frames(1);
    // Ten of the 150 crowd objects are left, and body and head make 12.
    EXPECT_EQ(e.physics().volumeCount(), 12u);
    EXPECT_EQ(step(), Trace{"head stay body"});
    // The head is 1.5 away, within the reach of 2. Body is within reach too, at about 1.8, but
    // neither of those two has a listener, so that overlap goes unlogged.
    crowd[145]->SetPosition({1.0f, 0.0f, 1.5f});
    EXPECT_EQ(step(), (Trace{"head stay body", "head enter crowd145"}));
}

TEST_F(EngineFixture, PhysicsStepsFollowGameTimeInFixedSteps) {
    GameObject& a = e.Spawn("a");
    a.AddComponent<TriggerCircle>(1.0f);
    a.AddComponent<Listener>(trace);
    e.Spawn("b").AddComponent<TriggerCircle>(1.0f);
    Frames(3);  // 0.05 s: two steps of 0.02 s
    // Each step adds one line, an enter for the first and a stay for the next, so the size of the
    // trace counts steps. The other object has no listener and adds none.
    EXPECT_EQ(trace.size(), 2u);
    e.Frame(0.2);  // ten steps' worth, bounded per frame
    EXPECT_EQ(trace.size(), 2u + Physics::kMaxStepsPerFrame);
}

// A paused engine runs no game frame: only real time passes and the input is taken, so a button
// can resume it; the frame after the resume is a whole one again.
TEST_F(EngineFixture, APausedFrameOnlyTakesInputAndLetsRealTimePass) {
    Probe& p = Make("p");
    GameObject& moving = e.Spawn("moving");
    GameObject& gone = e.Spawn("gone");
    moving.AddComponent<TriggerCircle>(1.0f);
    moving.AddComponent<Listener>(trace);
    e.Spawn("other").AddComponent<TriggerCircle>(1.0f);
    // One wait for each clock and one for the frame end, all begun before the pause. The ten
    // paused frames below last about 0.167 s, well past the 0.05 s of the real wait.
    p.StartRoutine(p.WaitThen(WaitSeconds{0.05f}, "game"));
    p.StartRoutine(p.WaitThen(WaitRealSeconds{0.05f}, "real"));
    p.StartRoutine(p.WaitThen(EndOfFrame{}, "end"));
    e.tweens().MovePosition(moving, {10, 0, 0}, 1.0f);

    GameObject& canvas = e.Spawn("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& buttonObject = e.Create("Resume", &canvas);
    auto& resume = buttonObject.AddComponent<Button>();
    resume.action = "Test.Resume";
    resume.shortcutKeys = {"Return"};
    e.BindAction(resume.action, p, [&] {
        trace.push_back("resume@" + std::to_string(e.clock().frame));
        e.SetPaused(false);
    });
    // The button is placed after its action name, shortcut and callback are set, so it is complete
    // when the first frame meets it.
    e.Place(buttonObject);

    e.SetPaused(true);
    e.Remove(gone);
    trace.clear();
    for (int i = 0; i < 10; ++i) e.Frame(kDt);
    EXPECT_EQ(trace, Trace{}) << "no start, update, late update, routine, trigger report or end of frame";
    EXPECT_EQ(e.clock().frame, 0u);
    EXPECT_EQ(e.clock().time, 0.0);
    EXPECT_NEAR(e.clock().realTime, 10 * kDt, 1e-9);
    EXPECT_EQ(moving.position().x, 0.0f);
    EXPECT_NE(e.Get(gone.handle()), nullptr) << "removals wait too";

    e.input().Push(InputEvent{InputType::KeyDown, 0, {}, "Return"});
    e.Frame(kDt);
    // The frame number is still 0 because a paused frame is not counted. Lifting the pause halfway
    // through does not make the rest of that frame run.
    EXPECT_EQ(trace, (Trace{"resume@0"})) << "the paused frame took the key and ran nothing else";
    EXPECT_FALSE(e.paused());
    e.Frame(kDt);
    // The first whole frame catches up on what was held back: the start, the overdue real wait,
    // the end-of-frame wait and the removal. The game wait has had 1/60 s of its 0.05 s.
    EXPECT_EQ(e.clock().frame, 1u);
    EXPECT_TRUE(Has("p.start"));
    EXPECT_TRUE(Has("real@1")) << "real time passed while paused";
    EXPECT_FALSE(Has("game@1")) << "game time did not";
    EXPECT_TRUE(Has("end@1"));
    EXPECT_GT(moving.position().x, 0.0f);
    EXPECT_EQ(e.Get(gone.handle()), nullptr);
}

TEST_F(EngineFixture, TweensCompleteOnceAndDieWithTheirObject) {
    GameObject& o = e.Spawn("o");
    GameObject& gone = e.Spawn("gone");
    int done = 0, goneDone = 0;
    float value = -1.0f;
    e.tweens().MovePosition(o, {10, 0, 0}, 0.5f, [&] { ++done; });
    e.tweens().Value(o, 1.0f, 0.0f, 0.25f, [&](float v) { value = v; });
    e.tweens().Scale(gone, 3.0f, 0.5f, [&] { ++goneDone; });
    Frames(1);
    EXPECT_GT(o.position().x, 0.0f);
    EXPECT_LT(o.position().x, 10.0f);
    // The object goes at the end of the next frame, long before its 0.5 s tween is due, so the
    // tween must disappear without calling its completion.
    e.Remove(gone);
    Frames(40);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o.position().x, 10.0f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(goneDone, 0);
    EXPECT_EQ(e.tweens().count(), 0u);
}

// Cancel looks tweens up by id in a list that loses ended ones and gains some from callbacks; each
// must stop just the tween named, never a neighbour, and an ended one's id must stop nothing.
TEST_F(EngineFixture, CancelStopsJustTheTweenNamedAmongManyThatComeAndGo) {
    GameObject& o = e.Spawn("o");
    // The starting value of -1 lies outside the 0 to 1 range of the tweens, so it shows a callback
    // that was never called.
    std::vector<float> values(40, -1.0f);
    std::vector<TweenId> ids;
    TweenId late{};
    float lateValue = -1.0f;
    for (int i = 0; i < 40; ++i) {
        // Every fourth ends after one frame; the first of them starts one more as it ends.
        const float seconds = i % 4 == 0 ? 0.01f : 1.0f;
        // The index is captured by value since the callbacks run after the loop variable is gone.
        // The completion of tween 0 adds a new tween while the engine is still working through the
        // others.
        ids.push_back(e.tweens().Value(o, 0.0f, 1.0f, seconds, [&values, i](float v) { values[i] = v; }, [&, i] {
            if (i == 0) late = e.tweens().Value(o, 0.0f, 1.0f, 1.0f, [&](float v) { lateValue = v; });
        }));
    }
    Frames(2);
    // Picks two neighbours, one further on and the last of the forty, so a lookup that is off by
    // one would stop the wrong tween.
    for (int i : {1, 2, 13, 39}) e.tweens().Cancel(ids[static_cast<std::size_t>(i)]);
    e.tweens().Cancel(ids[4]);  // ended already
    e.tweens().Cancel(late);
    for (int i : {1, 2, 13, 39}) EXPECT_FALSE(e.tweens().Running(ids[static_cast<std::size_t>(i)])) << i;
    EXPECT_TRUE(e.tweens().Running(ids[3]));
    Frames(70);
    for (int i = 0; i < 40; ++i) {
        const bool cancelled = i == 1 || i == 2 || i == 13 || i == 39;
        // A cancelled tween stays at the value it had after two frames and does not jump to its
        // end. The others have had 72 frames, 1.2 s, to finish their 1 s.
        if (cancelled) EXPECT_LT(values[static_cast<std::size_t>(i)], 1.0f) << i;
        else EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], 1.0f) << i;
    }
    EXPECT_LT(lateValue, 1.0f) << "the one a callback started was found too";
    EXPECT_EQ(e.tweens().count(), 0u);
}

TEST_F(EngineFixture, ACloneSwitchedOffAtOnceIsAwakeAndStartsWhenSwitchedOn) {
    struct Waker : Component {
        explicit Waker(Trace& t) : trace(t) {}
        Trace& trace;
        void Awake() override { trace.push_back("awake"); }
        void Start() override { trace.push_back("start"); }
    };
    // The template builds the tree and hands back its root unplaced. Instantiate sets the position
    // and brings the clone into the scene.
    Template tmpl = [&](Engine& engine) -> GameObject& {
        GameObject& root = engine.Create("clone");
        engine.Create("part", &root).AddComponent<Waker>(trace);
        return root;
    };
    GameObject& clone = e.Instantiate(tmpl, {1, 2, 3}, Identity());
    // Awake has run before Instantiate returns, with no frame in between. Start is held until a
    // frame finds the object active, so switching it off now delays Start alone.
    EXPECT_EQ(trace, Trace{"awake"});
    clone.SetActive(false);
    Frames(2);
    EXPECT_EQ(trace, Trace{"awake"});
    clone.SetActive(true);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"awake", "start"}));
    // The part was given no position of its own, so the 3 is the z of the clone it hangs under.
    EXPECT_FLOAT_EQ(clone.children()[0]->position().z, 3.0f);
}

TEST_F(EngineFixture, StartsComeInAttachmentOrderWhateverOrderObjectsWereSwitchedOn) {
    GameObject& late = e.Create("late");
    // Being off when it is placed, this object has its component attached first but live last,
    // which separates the two orders the test compares.
    late.SetActive(false);
    late.AddComponent<Probe>(trace, "first");
    e.Place(late);
    e.Spawn("early").AddComponent<Probe>(trace, "second");
    late.SetActive(true);  // switched on after the second component went live
    Frames(1);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "first.start");
    EXPECT_EQ(trace[1], "second.start");
}

TEST_F(EngineFixture, ObjectsCreatedDuringUpdateGetTheirFirstUpdateNextFrame) {
    Probe& p = Make("p");
    p.onUpdate = [&](Probe&) { Make("late"); };
    Frames(1);
    // Just the update is ruled out for the frame of creation; whether Start has already run by
    // then is left open.
    EXPECT_FALSE(Has("late.update"));
    Frames(1);
    EXPECT_TRUE(Has("late.start"));
    EXPECT_TRUE(Has("late.update"));
}

TEST_F(EngineFixture, SceneLoadKeepsKeepAliveRootsAndRebuildsTheRest) {
    int builds = 0;
    e.RegisterScene(0, "One", [&](Engine& engine) {
        ++builds;
        engine.Spawn("scenery");
        // The keeper is spawned by the first build alone. It survives the second load, so spawning
        // it again would leave two objects of that name.
        if (builds == 1) engine.Spawn("keeper").KeepAliveAcrossLoads();
    });
    e.LoadScene(0);
    EXPECT_EQ(e.FindByName("scenery"), nullptr);  // asynchronous: completes in the next frame
    Frames(1);
    GameObject* keeper = e.FindByName("keeper");
    ASSERT_NE(keeper, nullptr);
    // The rebuilt scene has a new object named "scenery", so a search by name could not tell old
    // from new. The handle can: it stops resolving once the first one is gone.
    const ObjectHandle firstScenery = e.FindByName("scenery")->handle();
    e.LoadScene("One");
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(e.Get(firstScenery), nullptr);
    EXPECT_EQ(e.FindByName("keeper"), keeper);
    EXPECT_EQ(e.activeSceneName(), "One");
    e.LoadScene("Nowhere");
    // An unknown name is refused on the spot: no load is left waiting for the next frame, and the
    // log has the reason.
    EXPECT_FALSE(e.loadPending());
    EXPECT_EQ(e.log().Lines().back(), "LoadScene: no scene named \"Nowhere\"");
}

TEST_F(EngineFixture, ADelayedRemovalOfAKeepAliveObjectOutlastsASceneLoad) {
    e.RegisterScene(0, "One", [](Engine&) {});
    GameObject& keeper = e.Spawn("keeper");
    keeper.KeepAliveAcrossLoads();
    const ObjectHandle h = keeper.handle();
    e.Remove(keeper, 0.5f);
    e.LoadScene(0);
    Frames(1);
    EXPECT_NE(e.Get(h), nullptr);
    // The delay of 0.5 s is 30 frames. One passed with the load and 30 follow, so the removal is
    // due within them, provided the load did not discard it.
    Frames(30);
    EXPECT_EQ(e.Get(h), nullptr);
}

TEST_F(EngineFixture, MisuseIsRefusedWithAMessage) {
    GameObject& a = e.Spawn("a");
    GameObject& b = e.Spawn("b", &a);
    b.SetParent(nullptr);
    a.SetParent(&b);
    b.SetParent(&a);
    // The refused call leaves both links as they were: b stays a root and a stays its child. Had
    // it gone through, each would be the other's ancestor, and a walk up the parents would never
    // end.
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(a.parent(), &b);
    b.SetParent(&a);
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_NE(e.log().Lines().back().find("cannot become a child of its own descendant"), std::string::npos);
}

TEST(EngineMath, OrientationAndRandomRanges) {
    const Vec3 f = Forward(LookRotation(Vec3(1, 0, 0)));
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    // The two calls bracket the threshold: a length of 1e-6 counts as no direction, while 1e-4
    // already does.
    EXPECT_TRUE(IsZeroDirection(Vec3(1e-6f, 0, 0)));
    EXPECT_FALSE(IsZeroDirection(Vec3(1e-4f, 0, 0)));
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int r = a.Range(0, 3);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 3);
        EXPECT_EQ(r, b.Range(0, 3));
        const float x = a.Range(1.0f, 2.0f);
        // The result is not needed, but the draw is: without it b would fall behind a in the
        // sequence and the integer comparison of the next round would fail.
        b.Range(1.0f, 2.0f);
        EXPECT_GE(x, 1.0f);
        // The float range may return its upper end, unlike the integer range above, where 3 is
        // excluded.
        EXPECT_LE(x, 2.0f);
    }
}

// A seed is one match on every standard library: the integer draws are the game's own over the
// standard's fully specified engine, so these sequences hold for the browser build's libc++ too.
TEST(EngineMath, IntegerDrawsOfASeedAreTheSameOnEveryStandardLibrary) {
    struct Case {
        std::uint64_t seed;
        int a, b;
        std::array<int, 6> draws;
    };
    // The last row runs from the smallest int to the largest, a width of 2^32 - 1 that does not
    // fit an int, so a range computed in plain int would overflow here.
    const Case cases[] = {
        {7u, 0, 3, {0, 0, 0, 0, 1, 0}},
        {1u, -5, 5, {3, -3, -5, 1, -1, 4}},
        {42u, 0, 1000000007, {746995128, 987155366, 345331961, 608644555, 791840029, 388200008}},
        {2026u, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
         {-1380000147, -301874873, 349516993, 1489474338, -70225614, -1559898392}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        // All six draws come from one generator in order, so a change in how many raw numbers a
        // draw consumes shows up in the later values too.
        for (int expected : c.draws) EXPECT_EQ(r.Range(c.a, c.b), expected) << "seed " << c.seed << ", [" << c.a << ", " << c.b << ")";
    }
}

}  // namespace
