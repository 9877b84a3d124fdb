// The platform services: the main-loop post queue, the store review routine, toasts, the address
// check, the analytics start-up check, the log file, and the script commands that drive them.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "ads/analytics_init.h"
#include "ads/r_manager.h"
#include "ads/show_toast.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "bots/population.h"
#include "core/engine.h"
#include "flow/game_manager.h"
#include "scenes/services_part.h"
#include "snakes/snake.h"
#include "headless_game.h"
#include "test_support.h"
#if SNAKE_HAS_WINDOW
#include <SDL.h>

#include "platform/desktop_services.h"
#endif

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;
// One simulated second is 60 of these steps, so the frame limits below are engine time, not
// waiting time: 600 frames are ten simulated seconds however fast the machine runs them.
constexpr double kDt = 1.0 / 60.0;

// An engine on its own recording device, with a plain component to own routines.
struct Device : ::testing::Test {
    // Declared before the engine because the engine is given its address. Members are destroyed in
    // reverse order, so the device is still there while the engine shuts down.
    core::RecordingServices device;
    core::Engine engine;
    // Points into an object the engine holds, so it must not be used after that object is removed.
    // Routines are started on it when a test needs an owner other than the component that made the
    // routine.
    core::Component* caller = nullptr;

    Device() {
        engine.SetServices(&device);
        core::GameObject& o = engine.Create("Caller");
        caller = &o.AddComponent<core::Component>();
        engine.Place(o);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Frames until `done` holds, at most `limit`; false if it never did.
    template <class Done>
    bool FramesUntil(Done done, int limit = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // last test after the loop counts a condition that the final frame made true: with a limit
        // of 60 there are at most 60 frames and 61 tests.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Frame(kDt);
        }
        return done();
    }
    // One component on an object of its own, placed.
    template <class T>
    T& Add(const std::string& name) {
        core::GameObject& o = engine.Create(name);
        T& c = o.AddComponent<T>();
        engine.Place(o);
        // The engine keeps the component; the reference is good until its object is removed.
        return c;
    }
};

// The recording device with the window's analytics: the check runs freely on its worker.
struct FreeRunningDevice : core::RecordingServices {
    // Set while the device is being built, before an engine or a component can reach it, so the
    // first check already takes the free-running path.
    FreeRunningDevice() { analyticsAnswersAtOnce_ = false; }
};

// ---- the post queue ----

TEST(PostQueue, TasksFromAnotherThreadRunOnTheMainLoopInOrder) {
    core::Engine engine;
    struct Seen {
        int value;
        std::thread::id thread;
        core::Phase phase;
    };
    std::vector<Seen> seen;  // only the main loop writes it
    constexpr int kTasks = 2000;
    // Holds the worker back until the main thread is about to run frames. Without it the worker
    // could post all its tasks while the main thread is still starting it, and posting and running
    // would hardly overlap.
    std::atomic<bool> go{false};
    std::thread worker([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kTasks; ++i) {
            // The index is captured by value because the loop has moved on by the time the task
            // runs. The task, not the worker, touches the vector, which is why the vector needs no
            // lock.
            engine.Post([&, i] { seen.push_back({i, std::this_thread::get_id(), engine.phase()}); });
        }
    });
    go = true;
    // Frames run while the worker posts, so some land in one frame and the rest in later ones.
    for (int i = 0; i < 100000 && static_cast<int>(seen.size()) < kTasks; ++i) engine.Frame(kDt);
    // After the join nothing more can be posted, so the single frame that follows runs whatever
    // was left if the loop above stopped at its bound.
    worker.join();
    engine.Frame(kDt);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kTasks));
    // Value i at index i shows that no task was lost, doubled or overtaken. The thread and the
    // phase show that the tasks ran inside the main loop's own step for posted work.
    for (int i = 0; i < kTasks; ++i) {
        EXPECT_EQ(seen[i].value, i);
        EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
        EXPECT_EQ(seen[i].phase, core::Phase::Posted);
    }
}

TEST(PostQueue, ATaskPostedWhileTheQueueRunsWaitsForTheNextFrame) {
    core::Engine engine;
    std::vector<std::string> ran;
    // When the first frame starts, the queue holds the outer task and the one that adds "b".
    // Running the outer task queues "c" behind them. A queue that ran until it was empty would
    // give a, b, c in one frame; the expected result after that frame is a, b.
    engine.Post([&] {
        ran.push_back("a");
        engine.Post([&] { ran.push_back("c"); });
    });
    engine.Post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty()) << "posting never runs the task at once";
    engine.Frame(kDt);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    engine.Frame(kDt);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PostQueue, TasksPostedAroundTheEnginesEndAreDroppedUnrun) {
    int ran = 0;
    // Shared ownership keeps the queue itself alive past the engine's block, so the late post
    // below reaches a real object whose engine is gone.
    std::shared_ptr<core::PostQueue> kept;
    {
        core::Engine engine;
        kept = engine.postQueue();
        engine.Post([&] { ++ran; });  // still waiting when the engine goes
    }
    // A worker that kept the queue may still post; nothing will ever run it.
    std::thread late([&] { kept->Post([&] { ++ran; }); });
    // The join comes before the counter is read, so a task run by mistake on the other thread
    // would be seen here without a race. Zero covers both the task left waiting and the one posted
    // late.
    late.join();
    EXPECT_EQ(ran, 0);
}

// ---- the store review ----

TEST(StoreReview, TheRoutineFollowsTheStoresAnswers) {
    // The first two fields set up the store and the last is the number of prompts expected. The
    // refused case leaves the card on, so its zero shows that the error alone stops the routine
    // before a launch.
    struct Case {
        const char* what;
        int requestError;
        bool card;
        int prompts;
    };
    const std::vector<Case> cases = {
        {"the store refuses the request", 3, true, 0},
        {"the store grants and prompts", 0, true, 1},
        {"the store grants and decides against a prompt", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::RecordingServices device;
        core::Engine engine;
        engine.SetServices(&device);
        device.reviewRequestError = c.requestError;
        device.reviewCard = c.card;
        core::GameObject& managerObject = engine.Create("R_Manager");
        managerObject.AddComponent<R_Manager>();
        engine.Place(managerObject);
        core::GameObject& owner = engine.Spawn("Controller");
        auto& controller = owner.AddComponent<core::Component>();
        ASSERT_NE(R_Manager::instance, nullptr);
        R_Manager& manager = *R_Manager::instance;

        // The routine is owned by the controller, while the token and the review client it works
        // with are read back from the manager.
        controller.StartRoutine(manager.RequestReview());
        bool heldDuringPrompt = false;
        // A waiting count of zero means the routine has ended. The bound of 60 frames keeps a
        // routine that never ends from hanging the test; the check after the loop then reports it.
        for (int i = 0; i < 60 && engine.scheduler().waitingCount() > 0; ++i) {
            engine.Frame(kDt);
            // Looks just at frames where the prompt has been made and the routine still waits. The
            // result is accumulated because the token is dropped when the routine finishes, so a
            // look after the loop would come too late.
            if (device.journal().reviewPrompts > 0 && engine.scheduler().waitingCount() > 0) {
                heldDuringPrompt = heldDuringPrompt || manager._playReviewInfo.has_value();
            }
        }
        EXPECT_EQ(engine.scheduler().waitingCount(), 0u) << "the routine ends";
        const core::ServiceJournal j = device.journal();
        EXPECT_EQ(j.reviewRequests, 1);
        EXPECT_EQ(j.reviewPrompts, c.prompts);
        // The same single log line is expected for all three answers: neither a refusal nor a
        // missing prompt adds one.
        EXPECT_EQ(engine.log().Lines(), std::vector<std::string>{"Review Init"});
        EXPECT_FALSE(manager._playReviewInfo.has_value()) << "the token goes once the launch is done";
        EXPECT_NE(manager._reviewManager, nullptr);
        if (c.prompts > 0) {
            EXPECT_TRUE(heldDuringPrompt) << "the token is held while the prompt is up";
        }
    }
}

TEST_F(Device, TheReviewRoutineOutlivesTheManagerItCameFrom) {
    device.reviewCard = true;
    Add<R_Manager>("R_Manager");
    // Started before the manager is removed, and on another object, so that removing the manager
    // does not take the routine's owner with it. The prompt counted at the end can then come only
    // from a routine that went on without its manager.
    caller->StartRoutine(R_Manager::instance->RequestReview());
    engine.Remove(R_Manager::instance->object());
    Frames(1);
    EXPECT_EQ(R_Manager::instance, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return engine.scheduler().waitingCount() == 0; }, 60));
    EXPECT_EQ(device.journal().reviewPrompts, 1) << "the caller's routine carries on with its own client and token";
}

TEST_F(Device, EachReviewTokenIsGoodForOneLaunchOfItsOwnRequest) {
    // The error is set just before this request and put back to zero before the frame in which
    // both answers arrive. The first task still ends with 5, so a request keeps the outcome that
    // was set when it was made.
    const core::StoreTask refused = [&] {
        device.reviewRequestError = 5;
        return device.RequestReviewFlow();
    }();
    device.reviewRequestError = 0;
    const core::StoreTask granted = device.RequestReviewFlow();
    EXPECT_FALSE(granted->done) << "the store answers in a later frame";
    Frames(1);
    ASSERT_TRUE(refused->done && granted->done);
    EXPECT_EQ(refused->error, 5);
    EXPECT_EQ(granted->error, 0);
    // The order matters: the granted token appears twice, and its first launch uses it up, so the
    // second must fail. The last entry adds 100 to a real id; with two requests made, no request
    // was given that number.
    const std::vector<std::pair<const char*, core::ReviewInfo>> launches = {
        {"the refused request's token", refused->info},
        {"the granted token", granted->info},
        {"the granted token again", granted->info},
        {"a token the store never gave", core::ReviewInfo{granted->info.id + 100}},
    };
    std::vector<int> errors;
    for (const auto& [what, info] : launches) {
        // Each launch gets a frame of its own, so it has finished before the next one starts. The
        // errors are gathered in the order of the list and checked by index below.
        const core::StoreTask launch = device.LaunchReviewFlow(info);
        Frames(1);
        EXPECT_TRUE(launch->done) << what;
        errors.push_back(launch->error);
    }
    EXPECT_NE(errors[0], 0);
    EXPECT_EQ(errors[1], 0);
    EXPECT_NE(errors[2], 0);
    EXPECT_NE(errors[3], 0);
    EXPECT_EQ(device.journal().reviewRequests, 2);
}

TEST(StoreReview, OneManagerSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    core::Engine engine;
    // The scene is registered under a number and a name. The first load uses the number and the
    // later ones the name, so both ways must lead to the same builder.
    engine.RegisterScene(1, "Game", scenes::BuildServicesPart);
    engine.LoadScene(1);
    engine.Frame(kDt);
    R_Manager* first = R_Manager::instance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ShowToast::instance, nullptr);
    // Creation numbers, not addresses: a removed component's memory may hold the next copy.
    const std::uint64_t firstNumber = first->sequence(), firstToast = ShowToast::instance->sequence();
    // Each reload builds the scene again and with it another manager, while the first one is
    // carried over. The frames after the load give the surplus copy time to go before the count.
    for (int load = 0; load < 2; ++load) {
        engine.LoadScene("Game");
        engine.Frame(kDt);
        engine.Frame(kDt);
    }
    int managers = 0;
    // Counts objects instead of relying on the static instance. A copy that lived on without being
    // the instance would show here and nowhere else.
    engine.ForEachObject([&](core::GameObject& o) { managers += o.GetComponent<R_Manager>() ? 1 : 0; });
    EXPECT_EQ(managers, 1);
    ASSERT_NE(R_Manager::instance, nullptr);
    EXPECT_EQ(R_Manager::instance->sequence(), firstNumber);
    EXPECT_TRUE(R_Manager::instance->object().keepAlive());
    ASSERT_NE(ShowToast::instance, nullptr);
    EXPECT_NE(ShowToast::instance->sequence(), firstToast) << "the toast shower belongs to each scene";
}

// ---- toasts ----

// Asks for two toasts in one Update, then removes the toast shower before either is shown.
struct TwoToasts : core::Component {
    TwoToasts() : core::Component(core::kUpdate) {}
    // Update is called again in the second frame, when the toast shower is gone and its instance
    // is null. Without this flag the component would then call through that null pointer.
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        // The texts differ by a single character, so a shared buffer or a request that overwrote
        // the one before it would show up as the same text twice.
        ShowToast::instance->showToastOnUiThread("金币 不足");
        ShowToast::instance->showToastOnUiThread("金币不足!");
        engine().Remove(ShowToast::instance->object());
    }
};

TEST_F(Device, TwoToastsInOneFrameKeepTheirOwnTexts) {
    // Added before the asker, whose Update uses the static instance without testing it.
    Add<ShowToast>("ShowToast");
    auto& asker = Add<TwoToasts>("Asker");
    Frames(1);
    ASSERT_TRUE(asker.asked);
    EXPECT_TRUE(device.journal().toasts.empty()) << "the request is handed over and returns at once";
    // Drops what the first frame logged, so that the two lines compared below belong to the frame
    // in which the toasts are shown. By then the component that asked for them has been removed,
    // and both requests must still be carried out.
    engine.log().Clear();
    Frames(1);
    EXPECT_EQ(ShowToast::instance, nullptr);
    EXPECT_EQ(device.journal().toasts, (std::vector<std::string>{"金币 不足", "金币不足!"}));
    EXPECT_EQ(engine.log().Lines(),
              (std::vector<std::string>{"ShowToast: Running on UI thread", "ShowToast: Running on UI thread"}));
}

#if SNAKE_HAS_WINDOW
// SDL holds the screen saver off as soon as its video starts; the desktop lets it run again except
// while a match is played on a game that asked for a screen that never sleeps, whichever it hears first.
TEST(DesktopScreenSaver, IsHeldOffOnlyDuringAMatchOfAGameThatAskedForIt) {
    // Set before the video starts, since SDL reads the driver hint when it initialises. The dummy
    // driver lets the test run on a machine without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Step {
        const char* what;  // "never" or "match", then the value told
        bool value;
        bool held;         // expected afterwards
    };
    // The steps of a case build on each other, and the screen saver is held when both told values
    // are on. In the second case, match on alone gives no hold, never on then gives a hold, and
    // never off ends it although the match goes on. The third case repeats match on, which must
    // change nothing.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the game asks on its menu, then a match starts and ends",
         {{"never", true, false}, {"match", false, false}, {"match", true, true}, {"match", false, false}}},
        {"a match is reported before the game asks",
         {{"match", true, false}, {"never", true, true}, {"never", false, false}}},
        {"a game that never asks",
         {{"match", false, false}, {"match", true, false}, {"match", true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_DisableScreenSaver();  // as a fresh video start leaves it
        platform::DesktopServices desktop;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(step.what) + (step.value ? " on" : " off"));
            if (std::string(step.what) == "never") desktop.SetScreenNeverSleeps(step.value);
            else desktop.SetMatchRunning(step.value);
            // Two things are compared with the expectation: what the service says it has done, and
            // what SDL reports. A service that updated its own record without calling SDL would
            // pass the first and fail the second.
            EXPECT_EQ(desktop.screenSaverHeld(), std::optional<bool>(step.held));
            EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_FALSE, step.held);
        }
    }
    // Balances the start above, so the dummy video does not stay on for later tests in the same
    // process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DesktopToasts, EachShowsForTheShortDurationOneAfterAnother) {
    // Times are passed in as milliseconds, so the test steps through four seconds without waiting
    // for any of them.
    platform::DesktopServices desktop;
    desktop.QueueToast("a", 1000);
    desktop.QueueToast("b", 1000);
    struct Case {
        std::uint64_t now;
        const char* text;  // nullptr: nothing on screen
    };
    // A toast lasts 2000 ms with its end excluded. "a" runs from 1000 up to but not including
    // 3000; "b", queued at the same moment, waits for it and runs from 3000 to 5000. The cases
    // stand on both sides of each change.
    const std::vector<Case> cases = {{999, nullptr}, {1000, "a"}, {2999, "a"}, {3000, "b"}, {4999, "b"}, {5000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        platform::DesktopServices::Toast t;
        ASSERT_EQ(desktop.CurrentToast(c.now, t), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(t.text, c.text);
        }
    }
    desktop.QueueToast("c", 9000);  // long after the others: shown at once, for its own two seconds
    platform::DesktopServices::Toast t;
    ASSERT_TRUE(desktop.CurrentToast(9000, t));
    EXPECT_EQ(t.text, "c");
    EXPECT_FALSE(desktop.CurrentToast(11000, t));
    EXPECT_EQ(desktop.journal().toasts, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DesktopReviewCard, TheCardTakesEveryPressWhileUpAndClosesTheLaunch) {
    using P = platform::DesktopServices::Pointer;
    platform::DesktopServices desktop;  // no engine: the store answers at once
    const core::Vec2 screen{1280.0f, 720.0f};
    // The star rectangles come from the card's own layout for this screen size, and the same size
    // is passed with each press. A different size would put the star centres somewhere else.
    const auto layout = platform::DesktopServices::LayoutCard(screen);
    const auto centre = [](const core::Rect& r) { return core::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f}; };
    const core::Vec2 outside{10.0f, 10.0f};

    // A press that began before the card ends in the game.
    EXPECT_FALSE(desktop.CardPointer(P::Down, 7, outside, screen));
    const core::StoreTask request = desktop.RequestReviewFlow();
    ASSERT_TRUE(request->done);
    const core::StoreTask launch = desktop.LaunchReviewFlow(request->info);
    // From here a true result of CardPointer means the card took the event, and false means it
    // goes on to the game.
    ASSERT_TRUE(desktop.cardShown());
    EXPECT_FALSE(launch->done) << "the launch lasts as long as the card";
    // Pointer 7 went down before the card appeared, so its release is passed on even though the
    // card is up. Taking it would leave the game with a press that never ends.
    EXPECT_FALSE(desktop.CardPointer(P::Up, 7, outside, screen));

    // Outside the card, and pressed on one star but released on another: taken, nothing happens.
    EXPECT_TRUE(desktop.CardPointer(P::Down, -2, outside, screen));
    EXPECT_TRUE(desktop.CardPointer(P::Up, -2, outside, screen));
    // Down on one star, moved to another and released there is no choice of either star. All three
    // events are taken and the card stays.
    EXPECT_TRUE(desktop.CardPointer(P::Down, 3, centre(layout.stars[1]), screen));
    EXPECT_TRUE(desktop.CardPointer(P::Move, 3, centre(layout.stars[4]), screen));
    EXPECT_TRUE(desktop.CardPointer(P::Up, 3, centre(layout.stars[4]), screen));
    EXPECT_TRUE(desktop.cardShown());

    // A second launch while the card is up gets no prompt of its own.
    const core::StoreTask again = desktop.RequestReviewFlow();
    const core::StoreTask second = desktop.LaunchReviewFlow(again->info);
    // The second launch ends at once while the first is still open, and the prompt count stays at
    // 1. A routine that waits for it is therefore not held up by a card that belongs to someone
    // else.
    EXPECT_TRUE(second->done);
    EXPECT_EQ(desktop.journal().reviewPrompts, 1);

    // Press and release on the same star is what closes the card, and closing it finishes the
    // first launch without an error.
    EXPECT_TRUE(desktop.CardPointer(P::Down, 3, centre(layout.stars[2]), screen));
    EXPECT_TRUE(desktop.CardPointer(P::Up, 3, centre(layout.stars[2]), screen));
    EXPECT_FALSE(desktop.cardShown());
    EXPECT_TRUE(launch->done);
    EXPECT_EQ(launch->error, 0);
    EXPECT_FALSE(desktop.CardPointer(P::Down, 3, centre(layout.stars[2]), screen)) << "gone: presses reach the game";
}
#endif

// ---- opening addresses ----

TEST(OpenAddress, OnlyHttpsPagesAndExistingFilesAreOpened) {
    TempDir dir;
    testing_support::WriteFile(dir / "page.html", "<p>hi</p>");
    testing_support::WriteFile(dir / "two words.html", "<p>hi</p>");
    // Built from the temporary folder's own path, so the file is known to exist. A name with a
    // space has to be written with %20 in its address, as the fourth case does.
    const std::string file = "file://" + (dir / "page.html").string();
    struct Case {
        std::string address;
        bool opened;
    };
    // The scheme must be written in lower case and a host must follow it. A file address needs a
    // full path to an existing file. The longest case has 20 characters before its 2048 letters,
    // 2068 in all, and is refused for its length although each character in it is allowed.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.example.snake", true},
        {"https://example.com", true},
        {file, true},
        {"file://" + (dir / "two%20words.html").string(), true},
        {"file://" + (dir / "missing.html").string(), false},
        {"file://" + dir.path().string(), false},  // a folder, not a file
        {"file://" + (dir / "page%0a.html").string(), false},
        {"file://relative/page.html", false},
        {"docs/privacy.html", false},
        {"http://example.com", false},
        {"mailto:someone@example.com", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/caf\xc3\xa9", false},  // must come %-escaped
        {"https://example.com/" + std::string(2048, 'a'), false},
        {"", false},
    };
    core::RecordingServices device;
    core::Engine engine;
    engine.SetServices(&device);
    // Grows by the accepted addresses as the cases run, so the comparison at the end checks their
    // order as well, and that no refused address was recorded as a page.
    std::vector<std::string> expectedPages;
    for (const Case& c : cases) {
        // Some addresses hold control characters, so the trace uses the log's form of them, not
        // the raw text.
        SCOPED_TRACE(core::AddressForLog(c.address));
        EXPECT_EQ(core::IsOpenableAddress(c.address), c.opened);
        // Cleared before each address, so the single line expected after a refusal belongs to this
        // case.
        engine.log().Clear();
        device.OpenUrl(c.address);
        if (c.opened) {
            expectedPages.push_back(c.address);
            EXPECT_TRUE(engine.log().Lines().empty());
        } else {
            ASSERT_EQ(engine.log().Lines().size(), 1u);
            const std::string& line = engine.log().Lines()[0];
            EXPECT_EQ(line.rfind("OpenUrl: refused \"", 0), 0u) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "control characters are escaped";
            EXPECT_LT(line.size(), 400u) << "an over-long address is shortened";
            // An address is looked up word for word only where the log keeps it as given. Short
            // ones without these control characters qualify, and that includes the one with
            // accented letters; the others appear escaped or shortened, so a plain search would
            // miss them.
            if (c.address.size() < 100 && c.address.find_first_of("\n\t\x7f") == std::string::npos) {
                EXPECT_NE(line.find(c.address), std::string::npos) << "the line names the address";
            }
        }
    }
    EXPECT_EQ(device.journal().pages, expectedPages);
}

#if SNAKE_HAS_WINDOW
TEST(OpenAddress, TheDesktopSaysWhenItsOpenerIsMissingOrFails) {
    platform::DesktopServices desktop;
    core::Engine engine;
    engine.SetServices(&desktop);
    // Searches the whole log, which this test never clears, so its counts add up: "cannot open" is
    // found once after the missing opener and twice after the failing one.
    const auto linesWith = [&engine](const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& l : engine.log().Lines()) {
            if (l.find(part) != std::string::npos) found.push_back(l);
        }
        return found;
    };

    // Not installed: said at once, and nothing was handed over.
    desktop.opener = "/nonexistent/opener";
    desktop.OpenUrl("https://example.com/missing");
    // A failure to start is known before OpenUrl returns, so no frame is needed. The address is
    // left out of the pages because no process ever received it.
    EXPECT_EQ(desktop.journal().toasts, std::vector<std::string>{core::kPageNotOpenedToast});
    EXPECT_TRUE(desktop.journal().pages.empty());
    EXPECT_EQ(linesWith("cannot open").size(), 1u);
    EXPECT_EQ(linesWith("cannot start /nonexistent/opener (No such file or directory)").size(), 1u);

    // One that works and one that fails: only the failure is told, once its process has ended.
    desktop.opener = "true";
    desktop.OpenUrl("https://example.com/works");
    desktop.opener = "false";
    desktop.OpenUrl("https://example.com/fails");
    // Both addresses count as handed over, since both processes started. How a process ends does
    // not take its page out of the journal.
    EXPECT_EQ(desktop.journal().pages, (std::vector<std::string>{"https://example.com/works", "https://example.com/fails"}));
    // One toast is already there from the missing opener, so the loop waits for the second. The
    // end of a process is noticed while frames run, and the pause gives it real time to end: 2000
    // frames of 5 ms allow at least ten seconds.
    for (int frame = 0; frame < 2000 && desktop.journal().toasts.size() < 2; ++frame) {
        engine.Frame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(desktop.journal().toasts.size(), 2u);
    EXPECT_EQ(linesWith("cannot open").size(), 2u);
    EXPECT_EQ(linesWith("cannot open \"https://example.com/fails\": false ended with status 1").size(), 1u);
    EXPECT_TRUE(linesWith("cannot open \"https://example.com/works\"").empty());
}
#endif

// ---- analytics ----

TEST(Analytics, TheCheckLogsOneLineAndChangesNothingElse) {
    struct Case {
        const char* status;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"available", "Analytics: the package is ready to use"},
        {"UnavailableMissing", "Analytics: resolving the package's dependencies failed: UnavailableMissing"},
    };
    // The same two statuses are run in both ways of working, and the visible result must not
    // depend on when the worker answers.
    for (bool freeRunning : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.status) + (freeRunning ? ", worker running freely" : ", worker joined"));
            core::PreferenceStore prefs;
            // The store is installed for the whole process. It is taken out again at the end of
            // the case, before this local store is destroyed, so that later code is not left with
            // a pointer to it.
            core::PlayerPrefs::Use(&prefs);
            std::unique_ptr<core::RecordingServices> device =
                freeRunning ? std::make_unique<FreeRunningDevice>() : std::make_unique<core::RecordingServices>();
            // Set before the component exists, so the check cannot start with another status.
            device->SetAnalyticsStatus(c.status);
            {
                core::Engine engine;
                engine.SetServices(device.get());
                // Taking the device into the engine does not start the check; the status stays
                // pending until the component asks.
                EXPECT_EQ(device->journal().analyticsStatus, "pending");
                core::GameObject& o = engine.Create("AnalyticsInit");
                o.AddComponent<AnalyticsInit>();
                engine.Place(o);
                const std::size_t objects = engine.objectCount();
                // The line comes when the worker has posted it; the bound is generous, not a timing.
                for (int i = 0; i < 20000 && engine.log().Lines().empty(); ++i) {
                    engine.Frame(kDt);
                    if (freeRunning) std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                // The loop above stops at the first line. Ten more frames give a second line the
                // chance to appear, which the exact comparison would then catch.
                for (int i = 0; i < 10; ++i) engine.Frame(kDt);
                EXPECT_EQ(engine.log().Lines(), std::vector<std::string>{c.line});
                const core::ServiceJournal j = device->journal();
                EXPECT_EQ(j.analyticsStatus, c.status);
                EXPECT_TRUE(j.toasts.empty() && j.pages.empty());
                EXPECT_EQ(j.reviewRequests, 0);
                // The count was taken after the component's own object was placed, so an equal
                // number means the check neither made nor removed objects.
                EXPECT_EQ(engine.objectCount(), objects);
                EXPECT_TRUE(prefs.All().empty());
            }
            core::PlayerPrefs::Use(nullptr);
        }
    }
}

TEST(Analytics, TheContinuationRunsOffTheMainLoop) {
    FreeRunningDevice device;
    core::Engine engine;
    engine.SetServices(&device);
    std::thread::id continuation;
    bool arrived = false;
    // The continuation holds its own share of the queue, so it can post even if the engine has
    // gone by then. The flag is a plain bool because the posted task sets it on the main loop, the
    // same thread that reads it.
    device.CheckAnalyticsDependencies([&, queue = engine.postQueue()](const std::string&) {
        continuation = std::this_thread::get_id();  // published to the main loop by the post below
        queue->Post([&] { arrived = true; });
    });
    for (int i = 0; i < 20000 && !arrived; ++i) {
        engine.Frame(kDt);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(arrived);
    // Read after the flag has been seen, when the worker's write is complete.
    EXPECT_NE(continuation, std::this_thread::get_id());
}

// ---- the log file ----

TEST(LogFile, StartsEachRunEmptyAndKeepsThePreviousRun) {
    TempDir dir;
    testing_support::WriteFile(dir / "snake.log", "the last run\n");
    testing_support::WriteFile(dir / "snake.previous.log", "the run before it\n");
    {
        // Opening moves the files along by one run: "the last run" becomes the previous log, "the
        // run before it" is lost, and the current file starts empty. One earlier run is kept, not
        // a growing series.
        core::LogFile log(dir / "snake.log", dir / "snake.previous.log");
        ASSERT_TRUE(log.open()) << log.error();
        EXPECT_EQ(testing_support::ReadFile(dir / "snake.previous.log"), "the last run\n");
        EXPECT_EQ(testing_support::ReadFile(dir / "snake.log"), "");
        log.Write("one");
        log.Write("two");
        EXPECT_EQ(testing_support::ReadFile(dir / "snake.log"), "one\ntwo\n") << "each line is on disk at once";
    }
    // Through the game: the engine's lines land in this run's file and move aside at the next start.
    app::Options options;
    // The games use the same folder and so the same two file names. Each block ends its game
    // before the next starts, as the move happens at the start: the second game pushes the first
    // game's file aside.
    options.profileDir = dir.path().string();
    {
        app::Game game(options);
        game.engine().log().Line("first game");
    }
    {
        app::Game game(options);
        game.engine().log().Line("second game");
        // Searched for and not compared whole, because a game may write lines of its own to the
        // same file.
        EXPECT_NE(testing_support::ReadFile(dir / "snake.previous.log").find("first game"), std::string::npos);
        const std::string now = testing_support::ReadFile(dir / "snake.log");
        EXPECT_NE(now.find("second game"), std::string::npos);
        EXPECT_EQ(now.find("first game"), std::string::npos);
    }
}

TEST(LogFile, IsThePlayersAloneAndNeverFollowsASymbolicLink) {
    struct Case {
        const char* what;
        const char* targetText;  // nullptr: the link dangles
    };
    for (const Case& c : {Case{"a dangling link", nullptr}, Case{"a link to a file of someone else's", "theirs\n"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The target lies outside the profile folder, and the link stands in the log's place
        // before the game starts. Writing through it would create the missing file in one case and
        // change the existing one in the other.
        const fs::path profile = dir / "profile", target = dir / "target.txt";
        if (c.targetText) testing_support::WriteFile(target, c.targetText);
        fs::create_directory(profile);
        fs::create_symlink(target, profile / "snake.log");
        {
            app::Options options;
            options.profileDir = profile.string();
            app::Game game(options);
            game.engine().log().Line("a debug line");
        }
        EXPECT_EQ(fs::exists(target), c.targetText != nullptr);
        if (c.targetText) {
            EXPECT_EQ(testing_support::ReadFile(target), c.targetText);
        }
        // symlink_status looks at the entry itself. Plain status would follow a link and report a
        // regular file even if the link were still there.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(profile / "snake.log")));
        EXPECT_NE(testing_support::ReadFile(profile / "snake.log").find("a debug line"), std::string::npos);
        // The mask keeps the group's and the others' permission bits. None of them may be set,
        // whatever the owner's bits are.
        EXPECT_EQ(fs::status(profile / "snake.log").permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
    }
}

TEST(LogFile, StopsAtItsCapWithOneClosingLine) {
    TempDir dir;
    // The hundred lines would take 790 bytes: ten of 7 bytes and ninety of 8, newlines included.
    // The cap is therefore reached well before the loop ends.
    constexpr std::uintmax_t kCap = 300;
    core::LogFile log(dir / "snake.log", dir / "snake.previous.log", kCap);
    std::vector<std::string> written;
    for (int i = 0; i < 100; ++i) {
        const std::string line = "line " + std::to_string(i);
        // Asked before the write, so the line that finds no more room is still noted here. It is
        // the single extra entry removed before the comparison.
        if (!log.full()) written.push_back(line);
        log.Write(line);
    }
    EXPECT_TRUE(log.full());
    const std::string text = testing_support::ReadFile(dir / "snake.log");
    // The closing line counts towards the cap too, so room for it has to be left before the file
    // is full.
    EXPECT_LE(text.size(), kCap);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().rfind("Log: snake.log is full", 0), 0u) << lines.back();
    lines.pop_back();
    written.pop_back();  // the line that found the file full was not written
    EXPECT_EQ(lines, written);
}

TEST(LogFile, OnlyVerboseRunsCopyTheLogToStandardErrorButStoreTroubleAlwaysGetsThere) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        TempDir dir;
        // A plain file with the folder's name keeps the game from creating its profile folder,
        // which brings out the warning about saving in both runs.
        testing_support::WriteFile(dir / "profile", "a file where the profile folder should be");
        app::Options options;
        options.profileDir = (dir / "profile").string();
        options.verbose = verbose;
        // Capturing starts before the game is built and stops after it is destroyed, so messages
        // from its start and its end are both included.
        testing::internal::CaptureStderr();
        {
            app::Game game(options);
            game.engine().log().Line("a debug line");
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // Compared with the flag and not just expected, so the quiet run also fails if the debug
        // line does get through.
        EXPECT_EQ(err.find("a debug line") != std::string::npos, verbose) << err;
        const std::size_t first = err.find("will not be saved");
        ASSERT_NE(first, std::string::npos) << err;
        // A second search from just past the first match must find nothing, which shows that the
        // warning was given once.
        EXPECT_EQ(err.find("will not be saved", first + 1), std::string::npos) << "said once: " << err;
    }
}

// ---- the script commands ----

class ServiceScript : public testing_support::HeadlessGameTest {
protected:
    // The name comes back at the front of script errors, as in "services:1: ", which the test of
    // bad lines looks for.
    ServiceScript() : HeadlessGameTest("services") {}
    void SetUp() override {
        app::Options o;
        o.seed = 5;
        LaunchWith(o, "");
    }
    // The cast to a reference throws if the game runs on another kind of device, so a wrong set-up
    // stops the test at once.
    core::RecordingServices& device() { return dynamic_cast<core::RecordingServices&>(game_->engine().services()); }
};

TEST_F(ServiceScript, SwitchesTheSimulatedDeviceAndRefusesBadLines) {
    EXPECT_FALSE(device().InternetReachable());
    EXPECT_EQ(RunScript("internet on"), app::kExitOk);
    EXPECT_TRUE(device().InternetReachable());
    EXPECT_EQ(RunScript("review card on"), app::kExitOk);
    EXPECT_TRUE(device().reviewCard);
    EXPECT_EQ(RunScript("internet off"), app::kExitOk);
    EXPECT_EQ(RunScript("review card off"), app::kExitOk);
    EXPECT_FALSE(device().InternetReachable());
    EXPECT_FALSE(device().reviewCard);
    using Opener = core::RecordingServices::Opener;
    EXPECT_EQ(device().opener, Opener::Works);
    // The first entry names std::pair so that the type of the list can be deduced; the bare braces
    // after it could not supply it. "works" comes last, so the device ends in the state it started
    // in.
    for (const auto& [word, state] : {std::pair{"missing", Opener::Missing}, {"fails", Opener::Fails}, {"works", Opener::Works}}) {
        EXPECT_EQ(RunScript(std::string("opener ") + word), app::kExitOk);
        EXPECT_EQ(device().opener, state) << word;
    }

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"internet", "usage: internet on|off"},
        {"internet yes", "usage: internet on|off"},
        {"review on", "usage: review card on|off"},
        {"review card", "usage: review card on|off"},
        {"review cards on", "usage: review card on|off"},
        {"opener", "usage: opener works|missing|fails"},
        {"opener broken", "usage: opener works|missing|fails"},
        {"opener fails now", "usage: opener works|missing|fails"},
        {"kill", "usage: kill player|ID"},
        {"kill player now", "usage: kill player|ID"},
        {"kill someone", "usage: kill player|ID"},
        {"kill player", "no player snake is alive"},  // still on the splash
        {"kill 3", "there are no bots in this scene"},
    };
    for (const auto& [line, message] : bad) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunScript(line), app::kExitBadInput);
        EXPECT_EQ(err_.str().rfind("services:1: ", 0), 0u) << err_.str();
        EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    }
}

TEST_F(ServiceScript, ServiceSectionsOfTheDumpSurviveSceneLoads) {
    ASSERT_EQ(RunScript("frames 1"), app::kExitOk);
    device().ShowToast("hello");
    device().OpenUrl("https://example.com/privacy");
    device().OpenUrl("http://example.com/terms");
    // The journal belongs to the device, not to a scene, so loading scenes must not empty it. The
    // http address was refused and is absent from the pages.
    for (int load = 0; load < 2; ++load) {
        game_->engine().LoadScene("Splash");
        runner_->RunFrames(2);
    }
    const nlohmann::json dump = runner_->Dump(true);
    EXPECT_EQ(dump["toasts"], nlohmann::json::array({"hello"}));
    EXPECT_EQ(dump["pages"], nlohmann::json::array({"https://example.com/privacy"}));
    EXPECT_EQ(dump["review"], (nlohmann::json{{"requests", 0}, {"prompts", 0}}));
    EXPECT_EQ(dump["analytics"], (nlohmann::json{{"status", "pending"}}));
}

TEST_F(ServiceScript, KillEndsASnakeAtOnceWithNoKillCredited) {
    core::Engine& e = game_->engine();
    // Waits until the game scene is active and its play button can be used, because invoking the
    // action before that would fail. The limit is 600 frames.
    for (int i = 0; i < 600 && !(e.activeSceneName() == "Game" && e.HasAction("GameManager.OnPlayButton")); ++i) {
        runner_->RunFrames(1);
    }
    ASSERT_TRUE(e.InvokeAction("GameManager.OnPlayButton"));
    // The player's snake switches on after a second; bots arrive within two.
    Snake* bot = nullptr;
    for (int i = 0; i < 600; ++i) {
        runner_->RunFrames(1);
        // Searched afresh in each frame, since a snake found earlier may have been removed. An
        // entry may be empty, so it is tested before use. If several bots qualify, the last one is
        // taken.
        bot = nullptr;
        for (const core::ObjectRef& ref : Population::instance->snakes) {
            Snake* s = ref ? ref->GetComponent<Snake>() : nullptr;
            if (s && s->started() && ref->activeInHierarchy()) bot = s;
        }
        const Snake* player = Snake::player.live();
        // The loop ends early when a bot and the player are both started and active in the same
        // frame, so that each can be killed below.
        if (bot && player && player->started() && player->object().activeInHierarchy()) break;
    }
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(Snake::player.live(), nullptr);
    // Taken before the kills and compared at the end: a bot and the player die, and neither death
    // may raise the count.
    const int kills = GameManager::instance->totalKill;
    const std::string id = std::to_string(bot->snakeId);

    EXPECT_EQ(RunScript("kill " + id), app::kExitOk) << err_.str();
    EXPECT_TRUE(bot->dieing);
    // The replacement answers to the same id, so the second kill finds a bot and refuses it for
    // not being in the arena. An id that no bot has gets a different message.
    EXPECT_EQ(RunScript("kill " + id), app::kExitBadInput) << "its replacement is not in the arena yet";
    EXPECT_NE(err_.str().find("bot " + id + " has not entered the arena yet"), std::string::npos) << err_.str();
    EXPECT_EQ(RunScript("kill 99999"), app::kExitBadInput);
    EXPECT_NE(err_.str().find("no bot has snakeId 99999"), std::string::npos) << err_.str();

    EXPECT_EQ(RunScript("kill player"), app::kExitOk) << err_.str();
    EXPECT_TRUE(Snake::player->dieing);
    EXPECT_TRUE(GameManager::instance->isDie);
    // The player is not replaced the way the bot was, so the repeated kill is refused because the
    // same snake is already dying.
    EXPECT_EQ(RunScript("kill player"), app::kExitBadInput);
    EXPECT_NE(err_.str().find("the player's snake is already dying"), std::string::npos) << err_.str();
    EXPECT_EQ(GameManager::instance->totalKill, kills);
}

// ---- the real binary ----

using testing_support::Result;
using testing_support::RunSnake;

// The help sets the player's options apart from those of automation and tests and names each value's
// type; --version prints the project's version. The manual page is made from the same text.
TEST(SnakeBinary, HelpSetsThePlayersOptionsApartAndVersionIsTheProjects) {
    TempDir scratch;
    const Result help = RunSnake("--help", scratch);
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string& text = help.out;
    // Gives the position of the first match. When there is none it returns the largest possible
    // position, which would satisfy "after the heading" by itself, so the check inside is what
    // catches a missing option.
    const auto at = [&text](const std::string& what) {
        const auto found = text.find(what);
        EXPECT_NE(found, std::string::npos) << what << " is not in the help:\n" << text;
        return found;
    };
    // The line breaks around the title make sure the heading is found and not the same words
    // inside a sentence. An option counts as the player's or as a tool by whether it first appears
    // before or after this point.
    const auto automation = at("\nAutomation and tests:\n");
    for (const char* player : {"--fullscreen", "--screen WxH", "--profile FOLDER"}) EXPECT_LT(at(player), automation) << player;
    for (const char* tool : {"--headless", "--script FILE", "--frames N ", "--dt SECONDS", "--seed N ", "--screenshot FILE",
                             "--offscreen", "--autoplay", "--stats", "--verbose", "--analytics STATUS"}) {
        EXPECT_GT(at(tool), automation) << tool;
    }
    // Just the presence of these sections is checked, not their order, so the positions are
    // ignored.
    for (const char* section : {"\nControls:\n", "\nFiles:\n", "\nEnvironment:\n", "\nExit status:\n"}) at(section);

    const Result version = RunSnake("--version", scratch);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("snake-arena ") + SNAKE_PROJECT_VERSION + "\n");
}

TEST(SnakeBinary, TheAnalyticsStatusIsASettingAndItsLineGoesToTheLogFile) {
    TempDir profile, scratch;
    // The folder is quoted because the arguments pass through a shell, and the lone dash makes the
    // program read its script from standard input.
    const std::string base = "--headless --seed 3 --profile '" + profile.path().string() + "' --script - ";
    const std::string script = "seconds 1\nexpect analytics.status == UnavailableOther\n";
    const Result quiet = RunSnake(base + "--analytics UnavailableOther", scratch, script);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "") << "without --verbose the log stays off the terminal";
    const std::string line = "Analytics: resolving the package's dependencies failed: UnavailableOther";
    EXPECT_NE(testing_support::ReadFile(profile / "snake.log").find(line), std::string::npos);

    // Uses the same profile folder as the quiet run, so its start moves that run's log aside. The
    // line found in the previous log below is the quiet run's.
    const Result verbose = RunSnake(base + "--analytics UnavailableOther --verbose", scratch, script);
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find(line), std::string::npos) << verbose.err;
    EXPECT_NE(testing_support::ReadFile(profile / "snake.previous.log").find(line), std::string::npos);

    // The quotes are for the shell: the first value arrives as one argument with a space in it,
    // and the third as an empty argument. A digit or a hyphen is refused as well.
    for (const char* bad : {"'two words'", "available1", "''", "x-y"}) {
        SCOPED_TRACE(bad);
        const Result r = RunSnake(base + "--analytics " + bad, scratch, "frames 1\n");
        EXPECT_EQ(r.status, app::kExitBadInput);
        EXPECT_NE(r.err.find("--analytics"), std::string::npos) << r.err;
    }
}

}  // namespace
