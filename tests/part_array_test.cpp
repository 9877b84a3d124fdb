// Part arrays (many parts of one object, kept in arrays) as physics, the draw list and the frame
// see them, families updated after every per-frame call, and listeners that skip their own tree.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/part_array.h"
#include "core/render_list.h"

namespace {

using namespace core;
using Trace = std::vector<std::string>;
constexpr double kDt = 1.0 / 60.0;

struct Listener : Component {
    explicit Listener(Trace& t) : Component(kTriggers), trace(t) {}
    Trace& trace;
    void Start() override { trace.push_back(object().name() + " start"); }
    void OnTriggerEnter(const TriggerContact& c) override {
        trace.push_back(object().name() + " enter " + c.other.name() + "/" + std::to_string(c.otherPart) + " " + c.otherTag);
    }
    void OnTriggerStay(const TriggerContact& c) override {
        trace.push_back(object().name() + " stay " + c.other.name() + "/" + std::to_string(c.otherPart));
    }
};

GameObject& Head(Engine& e, Trace& trace, const char* name, Vec3 at) {
    GameObject& o = e.Spawn(name);
    o.SetPosition(at);
    o.AddComponent<TriggerCircle>(1.0f);
    o.AddComponent<Listener>(trace);
    return o;
}

PartArray& Parts(Engine& e, const char* name, Vec3 at, const std::vector<Vec3>& parts) {
    GameObject& o = e.Spawn(name);
    o.SetPosition(at);
    auto& array = o.AddComponent<PartArray>();
    array.triggerRadius = 1.0f;
    array.body.sprite = Sprites::Intern("part");
    for (const Vec3& p : parts) array.SetTag(array.Add(p, Identity(), 1.0f), "Part");
    return array;
}

TEST(PartArrays, PartsAreReportedAsTheirOwnerInCreationOrderAmongObjects) {
    Engine e;
    Trace trace;
    // Created in this order: parts 0 and 1, the head, then part 2 and a plain object.
    PartArray& body = Parts(e, "body", {10.0f, 0.0f, 0.0f}, {{0.5f, 0, 0}, {-0.5f, 0, 0}});
    Head(e, trace, "head", {0.0f, 0.0f, 0.0f});
    body.SetTag(body.Add({0.0f, 0.0f, 0.5f}, Identity(), 1.0f), "Late");
    GameObject& plain = e.Spawn("plain");
    plain.AddComponent<TriggerCircle>(1.0f);
    e.Frame(kDt);  // starts the listener
    trace.clear();
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"head enter body/0 Part", "head enter body/1 Part", "head enter body/2 Late",
                            "head enter plain/-1 Untagged"}));
    EXPECT_EQ(body.Position(0), Vec3(0.5f, 0.0f, 0.0f)) << "parts are placed in world space";
    EXPECT_EQ(body.localPosition[0], Vec3(-9.5f, 0.0f, 0.0f)) << "and kept relative to their owner";

    // A part's circle follows its scale; a removed part leaves physics at once.
    trace.clear();
    body.localScale[0] = 0.1f;
    body.SetPosition(0, {1.5f, 0.0f, 0.0f});
    body.RemoveLast();
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"head stay body/1", "head stay plain/-1"}));
    body.localScale[0] = 1.0f;
    trace.clear();
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"head enter body/0 Part", "head stay body/1", "head stay plain/-1"}));
}

// A part is looked up where its owner's pose puts it, turned or not; a part whose position is not
// a finite point (a height included, though circles ignore it) is nowhere and touches nothing.
TEST(PartArrays, APartTouchesWhereItsOwnersPosePutsIt) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    struct Case {
        const char* what;
        Quat rotation;
        Vec3 local;
        bool touches;
    } cases[] = {
        {"unturned, within reach", Identity(), {-9.5f, 0.0f, 0.0f}, true},
        {"unturned, out of reach", Identity(), {-7.0f, 0.0f, 0.0f}, false},
        {"turned, within reach", turned, {0.0f, 0.0f, -9.5f}, true},
        {"turned, out of reach", turned, {0.0f, 0.0f, -7.0f}, false},
        {"unturned, infinitely high", Identity(), {-9.5f, kInf, 0.0f}, false},
        {"unturned, infinitely far", Identity(), {-kInf, 0.0f, 0.0f}, false},
        {"unturned, not a number", Identity(), {-9.5f, 0.0f, kNaN}, false},
        {"turned, infinitely high", turned, {0.0f, kInf, -9.5f}, false},
    };
    for (const Case& c : cases) {
        // One part alone, and a row of parts, which lookups may take four at a time.
        for (const std::size_t count : {1u, 6u}) {
            Engine e;
            Trace trace;
            Head(e, trace, "head", {0.0f, 0.0f, 0.0f});
            PartArray& body = Parts(e, "body", {10.0f, 0.0f, 0.0f}, std::vector<Vec3>(count, Vec3(0.0f)));
            body.object().SetRotation(c.rotation);
            Trace expected;
            for (std::size_t i = 0; i < count; ++i) {
                body.localPosition[i] = c.local;
                if (c.touches) expected.push_back("head enter body/" + std::to_string(i) + " Part");
            }
            e.Frame(kDt);  // starts the listener
            trace.clear();
            e.physics().Step();
            EXPECT_EQ(trace, expected) << c.what << ", " << count << " parts";
        }
    }
}

// A removed part is still drawn in its frame, like a removed object, and its entries go at the
// first trim of a later frame; a part added meanwhile keeps the parts in use first.
TEST(PartArrays, ARemovedPartIsDrawnUntilALaterFramesTrim) {
    Engine e;
    GameObject& cam = e.Spawn("camera");
    cam.SetPosition({0.0f, 50.0f, 0.0f});
    cam.AddComponent<Camera>().orthographicSize = 20.0f;
    PartArray& body = Parts(e, "body", {0.0f, 0.0f, 0.0f}, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    PlainAtlas atlas;
    DrawListBuilder builder{atlas};
    DrawList list;
    const auto drawn = [&] {
        builder.Build(e, {1280, 720}, list);
        return list.sprites.size();
    };
    e.Frame(kDt);
    EXPECT_EQ(drawn(), 3u);
    body.RemoveLast();
    const std::size_t added = body.Add({6, 0, 0}, Identity(), 1.0f);
    EXPECT_EQ(added, 2u);
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(body.localPosition[3], Vec3(4, 0, 0)) << "the removed part waits behind the parts in use";
    body.Trim();
    EXPECT_EQ(drawn(), 4u) << "this frame still draws the removed part";
    e.Frame(kDt);
    body.Trim();
    EXPECT_EQ(body.localPosition.size(), 3u);
    EXPECT_EQ(drawn(), 3u);
}

struct Member : Component {
    static inline Trace* trace = nullptr;
    explicit Member(std::string n) : Component(kFamilyUpdate), name(std::move(n)) {}
    std::string name;
    static void Step(const std::vector<Component*>& members) {
        std::string all = "family";
        for (Component* c : members) all += " " + static_cast<Member*>(c)->name;
        trace->push_back(all);
    }
    FamilyStep familyStep() const override { return &Member::Step; }
};

struct Updater : Component {
    Updater(Trace& t, std::string n) : Component(kUpdate), trace(t), name(std::move(n)) {}
    Trace& trace;
    std::string name;
    void Update() override { trace.push_back(name); }
};

TEST(Families, AFamilysStepGetsItsActiveMembersAfterEveryPerFrameCall) {
    Engine e;
    Trace trace;
    Member::trace = &trace;
    GameObject& a = e.Spawn("a");
    a.AddComponent<Member>("A");
    e.Spawn("u1").AddComponent<Updater>(trace, "u1");
    GameObject& b = e.Spawn("b");
    b.AddComponent<Member>("B");
    e.Spawn("u2").AddComponent<Updater>(trace, "u2");
    e.Frame(kDt);
    EXPECT_EQ(trace, (Trace{"u1", "u2", "family A B"}));
    trace.clear();
    a.SetActive(false);
    e.Frame(kDt);
    EXPECT_EQ(trace, (Trace{"u1", "u2", "family B"}));
    trace.clear();
    b.SetActive(false);
    e.Frame(kDt);
    EXPECT_EQ(trace, (Trace{"u1", "u2"})) << "a family with no active member takes no step";
}

// The listener's first report of its own tree still starts it; after that its own tree is skipped,
// and other trees are reported as ever.
TEST(Triggers, AListenerThatIgnoresItsOwnTreeIsStillStartedByItsFirstReport) {
    Engine e;
    Trace trace;
    GameObject& root = e.Create("snake");
    GameObject& head = e.Create("head", &root);
    head.AddComponent<TriggerCircle>(1.0f).ignoresOwnTree = true;
    head.AddComponent<Listener>(trace);
    auto& body = root.AddComponent<PartArray>();
    body.triggerRadius = 1.0f;
    e.Place(root);
    body.SetTag(body.Add({0.5f, 0, 0}, Identity(), 1.0f), "Own");
    Parts(e, "other", {0, 0, 0}, {{-0.5f, 0, 0}});
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"head start", "head enter snake/0 Own", "head enter other/0 Part"}));
    trace.clear();
    e.physics().Step();
    EXPECT_EQ(trace, (Trace{"head stay other/0"}));
}

}  // namespace
