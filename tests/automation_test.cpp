// The headless runner: script commands, dump paths, exit statuses, and the real binary across runs.

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "core/ui.h"
#include "headless_game.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;
// The directory comes from the compiler's path for this source, so the scripts must still lie
// beside it when the tests run.
const fs::path kScripts = fs::path(__FILE__).parent_path() / "scripts";

TEST(DumpPath, SplitsDotsAndBrackets) {
    // An empty segment list doubles as the mark for a malformed path, so a row cannot ask for a
    // good path with no segments.
    struct Case {
        const char* path;
        std::vector<std::string> segments;  // empty: malformed
    };
    // Brackets keep the dots inside them, so prefs[G.R.A] gives two segments, and a dot before the
    // bracket changes nothing. After a closing bracket the path must end or go on with a
    // separator, which is why a[b]c is refused.
    const std::vector<Case> cases = {
        {"prefs.Coins", {"prefs", "Coins"}},
        {"prefs[G.R.A]", {"prefs", "G.R.A"}},
        {"prefs.[G.R.A]", {"prefs", "G.R.A"}},
        {"snakes.3.points", {"snakes", "3", "points"}},
        {"a[b.c].d[e]", {"a", "b.c", "d", "e"}},
        {"", {}},
        {"a..b", {}},
        {"a.", {}},
        {"a[b", {}},
        {"a[b]c", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh string for each case, so that a message left by an earlier one cannot pass for
        // this one's.
        std::string error;
        const auto got = app::ParsePath(c.path, error);
        if (c.segments.empty()) {
            EXPECT_FALSE(got);
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_TRUE(got) << error;
            EXPECT_EQ(*got, c.segments);
        }
    }
}

TEST(DumpPath, FindsValuesAndNamesWhatIsMissing) {
    // The braces decide the JSON types: a list made only of string-first pairs becomes an object,
    // other lists become arrays. So prefs is an object with the single key G.R.A, and snakes is an
    // array of two objects. One level of braces fewer around the points pairs would turn snakes
    // into an object too.
    const nlohmann::json dump = {{"prefs", {{"G.R.A", 1}}}, {"snakes", {{{"points", 10}}, {{"points", 20}}}}};
    // A null value means the lookup must return no pointer and explain itself in the error. The
    // error text is compared only for those rows, so the found ones leave it empty.
    struct Case {
        std::vector<std::string> path;
        nlohmann::json value;  // null: missing
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"prefs", "G.R.A"}, 1, ""},
        {{"prefs", "Coins"}, 0, ""},  // never written: 0, as the game reads it
        {{"snakes", "1", "points"}, 20, ""},
        {{"snakes", "2", "points"}, nullptr, "\"2\" is not an index of snakes (2 entries)"},
        {{"snakes", "x"}, nullptr, "\"x\" is not an index of snakes"},
        {{"scene"}, nullptr, "no \"scene\" in the dump"},
        {{"snakes", "0", "points", "x"}, nullptr, "snakes.0.points is a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        const nlohmann::json* v = app::FindPath(dump, c.path, error);
        if (c.value.is_null()) {
            EXPECT_EQ(v, nullptr);
            // Matches a fragment, so the wording around it may change without touching the table.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            ASSERT_NE(v, nullptr) << error;
            EXPECT_EQ(*v, c.value);
        }
    }
}

// A game on a throw-away profile with a screen of 1000 x 500 pixels, driven line by line.
class ScriptFixture : public testing_support::HeadlessGameTest {
protected:
    ScriptFixture() : HeadlessGameTest("test") {}
    void SetUp() override {
        app::Options o;
        // The pixel positions expected in the touch test are worked out from this size, so the two
        // must change together.
        o.screenWidth = 1000;
        o.screenHeight = 500;
        LaunchWith(o, "");
    }

    // A button on a canvas over the whole screen; `name` runs `action`.
    core::Button& AddButton(const std::string& name, const std::string& action) {
        core::Engine& e = game_->engine();
        // The canvas is shared by name: the first button creates it and later ones join it as
        // siblings.
        core::GameObject* canvas = e.FindByName("TestCanvas");
        if (!canvas) {
            canvas = &e.Create("TestCanvas");
            // A high order keeps the test buttons above canvases with a lower one, so the game's
            // own screens do not take their touches.
            canvas->AddComponent<core::Canvas>().sortOrder = 100;
            e.Place(*canvas);
        }
        core::GameObject& o = e.Create(name, canvas);
        auto& b = o.AddComponent<core::Button>();
        b.action = action;
        // Each button gets the same place and size, so a later one lies exactly over the earlier
        // ones. The click test depends on this for its cover; place buttons apart if a test needs
        // two that can both be reached.
        b.offset = {-200.0f, 0.0f};
        b.size = {200.0f, 80.0f};
        e.Place(o);
        return b;
    }
};

TEST_F(ScriptFixture, BadLinesStopWithTheirNumber) {
    // Each line is refused for its own reason. For example, 3000000000 is above the 32-bit limit
    // of 2147483647, and a touch at 1.5 lies off the screen because positions are fractions from 0
    // to 1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump 3", "unknown command \"jump\" (frames, seconds, realtime, touch, click, key, prefs, dump, expect, internet, "
                   "review, opener, kill, screenshot, ads)"},
        {"frames", "usage: frames N"},
        {"frames -1", "usage: frames N"},
        {"frames 2.5", "usage: frames N"},
        {"seconds x", "usage: seconds S"},
        {"realtime -1", "usage: realtime S"},
        {"touch down 1 0.5", "usage: touch"},
        {"touch press 1 0.5 0.5", "usage: touch"},
        {"touch down 1 1.5 0.5", "usage: touch"},
        {"touch down -4 0.5 0.5", "usage: touch"},
        {"key tap Space", "usage: key"},
        {"key down", "usage: key"},
        {"click", "usage: click NAME"},
        {"screenshot", "usage: screenshot FILE.png"},
        {"prefs get", "usage: prefs"},
        {"prefs set Coins int", "usage: prefs"},
        {"prefs set Coins int 1.5", "not a 32-bit integer"},
        {"prefs set Coins int 3000000000", "not a 32-bit integer"},
        {"prefs set MagnetTime float nan", "not a finite 32-bit float"},
        {"prefs set Coins double 1", "usage: prefs"},
        {"dump nowhere", "bad path nowhere: no \"nowhere\" in the dump"},
        {"dump a b", "usage: dump"},
        {"expect frame = 1", "usage: expect"},
        {"expect frame ==", "usage: expect"},
        {"expect nowhere == 1", "bad path nowhere"},
        {"click Missing", "no button named \"Missing\""},
        {"click \"open", "unclosed quote"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        // The next check wants the message at the very start of the stream, so text from the
        // previous case must go first.
        err_.str("");
        // The comment, the blank line and the frame command take numbers 1 to 3, so the bad line
        // is 4. This shows that skipped lines still count and that a trailing comment does not
        // spoil its command. The game is kept between cases, so its frame count grows; no expected
        // message may depend on it.
        EXPECT_EQ(RunScript("# a comment\n\nframes 1   # trailing comment\n" + line + "\nframes 1\n"), app::kExitBadInput);
        // Searching backwards from position 0 can match only there, which makes this a prefix
        // test.
        EXPECT_EQ(err_.str().rfind("test:4: ", 0), 0u) << err_.str();
        EXPECT_NE(err_.str().find(message), std::string::npos) << err_.str();
    }
}

TEST_F(ScriptFixture, ExpectComparesAndReportsWhatItFound) {
    // Sets the state that the whole table reads: frame 3, F as 0.1 and S as 7. The table needs
    // expect to run no frames itself, and the last check still finds 3.
    ASSERT_EQ(RunScript("frames 3\nprefs set F float 0.1\nprefs set S int 7\n"), app::kExitOk);
    // The nearest 32-bit float to 0.1 is about 0.1000000015 when widened to double, so a plain
    // comparison with the decimal would fail. The integer 7 must likewise equal 7.0. Ordering a
    // string against a number counts as a failed expectation, not as bad input.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"expect frame == 3", true},  {"expect frame != 3", false}, {"expect frame < 4", true},
        {"expect frame <= 2", false}, {"expect frame > 2", true},   {"expect frame >= 4", false},
        {"expect prefs.F == 0.1", true},  // a 32-bit float against its decimal
        {"expect scene == Splash", true}, {"expect scene == \"Splash\"", true}, {"expect scene != Game", true},
        {"expect scene < Game", false},   {"expect prefs.S == 7.0", true},      {"expect log == []", true},
        {"expect scene > 3", false},
    };
    for (const auto& [line, passes] : cases) {
        SCOPED_TRACE(line);
        err_.str("");
        // The caller supplies the line number, and the message repeats it: 9 here gives "test:9:".
        EXPECT_EQ(runner_->RunLine(line, 9), passes ? app::kExitOk : app::kExitExpectFailed);
        if (!passes) {
            EXPECT_NE(err_.str().find("test:9: expect failed: " + line), std::string::npos) << err_.str();
            EXPECT_NE(err_.str().find("actual:"), std::string::npos);
        }
    }
    err_.str("");
    runner_->RunLine("expect frame == 5", 10);
    EXPECT_NE(err_.str().find("expected: frame == 5\n    actual:   3"), std::string::npos) << err_.str();
}

TEST_F(ScriptFixture, DumpHoldsTheClocksThePrefsAndTheNewLogLines) {
    ASSERT_EQ(RunScript("frames 2\nrealtime 4\nprefs set Coins int 12\n"), app::kExitOk);
    game_->engine().log().Line("hello");
    // Drops anything printed so far, so that the first line read below is the dump.
    out_.str("");
    ASSERT_EQ(RunScript("dump\ndump log\nprefs get Coins\nprefs get Nothing\ndump prefs.Coins\n"), app::kExitOk);
    // The five commands print one line each, in order. A dump spread over several lines would
    // shift all the later ones.
    std::istringstream lines(out_.str());
    std::string first, second, third, fourth, fifth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    std::getline(lines, fifth);
    const auto dump = nlohmann::json::parse(first);
    EXPECT_EQ(dump["scene"], "Splash");
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_NEAR(dump["time"].get<double>(), 2.0 / 60, 1e-6);
    // The realtime command moves only this clock: 4 s plus two frames gives about 4.033 s, while
    // the game time stays at 2/60 s and the frame at 2.
    EXPECT_NEAR(dump["realTime"].get<double>(), 4.0 + 2.0 / 60, 1e-9);
    EXPECT_EQ(dump["prefs"]["Coins"], 12);
    // Nothing in this test writes MagnetTime, so this is a default showing up in the dump.
    EXPECT_EQ(dump["prefs"]["MagnetTime"], 15.0);
    EXPECT_EQ(dump["log"], nlohmann::json::array({"hello"}));
    EXPECT_EQ(second, "[]");  // the lines were taken by the previous dump
    EXPECT_EQ(third, "12");
    EXPECT_EQ(fourth, "0");
    EXPECT_EQ(fifth, "12");
}

TEST_F(ScriptFixture, ClickPressesTheButtonThroughTheTouchPath) {
    ASSERT_EQ(RunScript("frames 1\n"), app::kExitOk);
    int presses = 0;
    core::Button& play = AddButton("Play Button", "Test.Play");
    // It shares the action and the place of the play button, so a press that reached it would show
    // in the count. Being inactive, it must not block the button beneath either.
    AddButton("Hidden", "Test.Play").object().SetActive(false);
    core::GameObject& holder = game_->engine().Spawn("Holder");
    struct Binder : core::Component {};
    // The callback holds a reference to a local count, so it must not run once the test body has
    // ended.
    game_->engine().BindAction("Test.Play", holder.AddComponent<Binder>(), [&] { ++presses; });
    const auto frame = game_->engine().clock().frame;
    EXPECT_EQ(RunScript("click Play Button\n"), app::kExitOk);
    EXPECT_EQ(presses, 1);
    // A click costs exactly one frame, which scripts that count frames have to allow for.
    EXPECT_EQ(game_->engine().clock().frame, frame + 1);
    EXPECT_EQ(RunScript("click \"Play Button\"\n"), app::kExitOk);
    EXPECT_EQ(presses, 2);
    // A button that is not interactable takes the press and does nothing, as for a player.
    play.interactable = false;
    EXPECT_EQ(RunScript("click Play Button\n"), app::kExitOk);
    EXPECT_EQ(presses, 2);
    // An inactive or covered button ends the script as bad input, unlike one that is merely not
    // interactable, where the click itself succeeds.
    EXPECT_EQ(RunScript("click Hidden\n"), app::kExitBadInput);
    EXPECT_NE(err_.str().find("the button \"Hidden\" is not active"), std::string::npos) << err_.str();
    // Something drawn over the button takes the touch; the click says what.
    play.interactable = true;
    AddButton("Cover", "Test.Other");
    EXPECT_EQ(RunScript("click Play Button\n"), app::kExitBadInput);
    EXPECT_NE(err_.str().find("covered by \"Cover\""), std::string::npos) << err_.str();
    EXPECT_EQ(presses, 2);
}

TEST_F(ScriptFixture, TouchesLandInScreenPixelsOfTheVirtualScreen) {
    ASSERT_EQ(RunScript("frames 1\n"), app::kExitOk);
    // Records each press as it arrives; the count kept is the one carried by the last event.
    struct Pad : core::PointerTarget {
        std::vector<std::pair<int, core::Vec2>> downs;
        int lastCount = 0;
        void OnPointerDown(const core::PointerEvent& e) override {
            downs.emplace_back(e.fingerId, e.screen);
            lastCount = e.touchCount;
        }
    };
    core::Engine& e = game_->engine();
    core::GameObject& canvas = e.Create("PadCanvas");
    canvas.AddComponent<core::Canvas>();
    core::GameObject& o = e.Create("Pad", &canvas);
    Pad& pad = o.AddComponent<Pad>();
    // Anchors at opposite corners with no extra size stretch the pad over the whole screen, so
    // both touches land on it.
    pad.anchorMin = {0, 0};
    pad.anchorMax = {1, 1};
    pad.size = {0, 0};
    e.Place(canvas);
    // Both fingers are down before the frame runs, so the last event reports two touches. On the
    // 1000 x 500 screen, 0.25 and 0.5 become 250 and 250, and 0.99 across becomes 990.
    ASSERT_EQ(RunScript("touch down 0 0.25 0.5\ntouch down 3 0.99 0.99\nframes 1\n"), app::kExitOk);
    ASSERT_EQ(pad.downs.size(), 2u);
    EXPECT_EQ(pad.downs[0].first, 0);
    EXPECT_FLOAT_EQ(pad.downs[0].second.x, 250.0f);
    EXPECT_FLOAT_EQ(pad.downs[0].second.y, 250.0f);
    EXPECT_FLOAT_EQ(pad.downs[1].second.x, 990.0f);
    EXPECT_EQ(pad.lastCount, 2);
}

// ---- the real binary ----

using testing_support::Result;
using testing_support::RunSnake;

// The quotes keep a profile path with spaces in one piece; a path holding a single quote would
// break the command. The fixed seed makes runs comparable.
std::string Headless(const TempDir& profile, const std::string& more) {
    return "--headless --seed 11 --profile '" + profile.path().string() + "' " + more;
}

TEST(SnakeBinary, ProgressPersistsAcrossTwoRunsWithTheSameProfile) {
    TempDir profile, scratch;
    const Result first = RunSnake(Headless(profile, "--script '" + (kScripts / "first_run.txt").string() + "'"), scratch);
    // Stops here on failure, because the second run is meaningful only on what the first one
    // stored.
    ASSERT_EQ(first.status, 0) << first.err;
    const Result second = RunSnake(Headless(profile, "--script '" + (kScripts / "second_run.txt").string() + "'"), scratch);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::exists(profile / "prefs.db"));
}

TEST(SnakeBinary, ClocksScriptRunsFromAFileAndFromStandardInput) {
    TempDir profile, scratch;
    const fs::path script = kScripts / "clocks.txt";
    const Result file = RunSnake(Headless(profile, "--script '" + script.string() + "'"), scratch);
    EXPECT_EQ(file.status, 0) << file.err;
    const Result piped = RunSnake(Headless(profile, "--script -"), scratch, testing_support::ReadFile(script));
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Both runs use one profile, so equal output also needs the first run to store nothing that
    // changes what the second prints.
    EXPECT_EQ(piped.out, file.out);
}

TEST(SnakeBinary, ExitStatusesNameWhatWentWrong) {
    TempDir profile, scratch;
    struct Case {
        std::string args, input;
        int status;
        const char* message;
    };
    // Status 2 stands for bad arguments or a bad script, 1 for a failed expectation and 0 for a
    // completed run. Piped scripts are named stdin in messages, with the line number after it.
    const std::vector<Case> cases = {
        {"--dt -1", "", 2, "--dt"},
        {"--dt abc", "", 2, "--dt"},
        {"--frames -3", "", 2, "--frames"},
        {"--screen 12x", "", 2, "--screen 12x"},
        {"--bogus", "", 2, "--bogus"},
        {"--script '" + (scratch / "missing.txt").string() + "'", "", 2, "cannot read"},
        {"--script -", "frames 1\nfly\n", 2, "stdin:2: unknown command"},
        {"--script -", "frames 1\nexpect frame == 2\n", 1, "stdin:2: expect failed"},
        {"--script -", "frames 2\nexpect frame == 2\n", 0, ""},
        {"--frames 3 --script -", "frames 10\nexpect frame == 99\n", 0, ""},  // the run ends at frame 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " | " + c.input);
        const Result r = RunSnake(Headless(profile, c.args), scratch, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty message is found in any text, so the rows without one check the status alone.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(SnakeBinary, ADamagedStoreIsKeptAsideAndNamed) {
    TempDir profile, scratch;
    // Written before the launch, so the game meets the unreadable store at its start. It must
    // still finish with status 0, with Sound at 1 although nothing could be read.
    testing_support::WriteFile(profile / "prefs.db", std::string(4096, '\x07'));
    const Result r = RunSnake(Headless(profile, "--script -"), scratch, "frames 2\nexpect prefs.Sound == 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find((profile / "prefs.db").string()), std::string::npos) << r.err;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(profile.path())) {
        // Only the start of the name is fixed, so the match is by prefix. The kept copy must hold
        // the original bytes unchanged, and there must be exactly one.
        if (entry.path().filename().string().starts_with("prefs.db.damaged-")) {
            ++aside;
            EXPECT_EQ(testing_support::ReadFile(entry.path()), std::string(4096, '\x07'));
        }
    }
    EXPECT_EQ(aside, 1);
}

TEST(SnakeBinary, TheSameSeedAndScriptGiveTheSameRun) {
    TempDir scratch;
    const std::string script = "seconds 3\ndump\n";
    std::vector<std::string> dumps;
    for (int run = 0; run < 2; ++run) {
        // A new profile for each run, or the second would start from the preferences the first one
        // saved and the dumps could differ for that reason.
        TempDir profile;
        const Result r = RunSnake(Headless(profile, "--script -"), scratch, script);
        ASSERT_EQ(r.status, 0) << r.err;
        dumps.push_back(r.out);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
