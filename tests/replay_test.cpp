// Replays (--record, --replay): the file format and its reader, and sessions played back to the
// same dump at every frame, from the headless runner and from a recorded window session.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/runner/replay.h"
#include "scenes/data.h"
#include "headless_game.h"
#if SNAKE_HAS_WINDOW
#include <chrono>
#include <thread>

#include "platform/desktop_services.h"
#endif

namespace {

using app::Replay;
using app::ReplayEvent;
using K = ReplayEvent::Kind;
using testing_support::ReadFile;
using testing_support::RunSnake;
using testing_support::TempDir;
using testing_support::WriteFile;

ReplayEvent Input(core::InputType type, int finger, core::Vec2 at, std::string key = {}) {
    ReplayEvent e{K::Input};
    e.input = core::InputEvent{type, finger, at, std::move(key)};
    return e;
}

ReplayEvent Of(K kind, core::Vec2 a = core::Vec2{0.0f}, core::Vec2 b = core::Vec2{0.0f}) {
    ReplayEvent e{kind};
    e.a = a;
    e.b = b;
    return e;
}

Replay Sample() {
    Replay r;
    r.version = "1.0.0";
    r.sceneData = 0xfedcba9876543210ull;
    r.seed = 18446744073709551615ull;
    r.screenWidth = 1920;
    r.screenHeight = 1080;
    r.dt = 1.0 / 60.0;
    r.prefs = {{"Coins", std::int32_t{-5}}, {"G.R.A", std::int32_t{1}}, {"MagnetTime", 15.5f}};
    return r;
}

// Every kind of input a session can hold, each alone in a step and all of them in one.
struct EventCase {
    const char* name;
    ReplayEvent event;
};

std::vector<EventCase> EventCases() {
    ReplayEvent realTime{K::RealTime};
    realTime.seconds = 2.5;
    ReplayEvent oddRealTime{K::RealTime};
    oddRealTime.seconds = 1.0 / 3.0;
    ReplayEvent internet{K::Internet};
    internet.flag = true;
    ReplayEvent pointer = Of(K::AdPointer, {640.0f, 360.5f}, {1280.0f, 720.0f});
    pointer.pointer = -2;
    pointer.phase = 2;
    ReplayEvent command{K::Command};
    command.text = "ads G rewarded load fail";
    ReplayEvent reviewWaits{K::ReviewWaits};
    reviewWaits.flag = true;
    const auto answer = [](core::DeviceAnswer::Kind kind, std::string url, std::string why) {
        ReplayEvent e{K::Answer};
        e.answer = {kind, std::move(url), std::move(why)};
        return e;
    };
    using A = core::DeviceAnswer::Kind;
    return {
        {"touch down (finger id)", Input(core::InputType::TouchDown, 100, {12.0f, 700.0f})},
        {"touch move (fractional)", Input(core::InputType::TouchMove, 101, {12.25f, 699.75f})},
        {"touch up (negative finger)", Input(core::InputType::TouchUp, -100, {0.0f, 0.0f})},
        {"mouse as a finger far off", Input(core::InputType::TouchDown, 1, {8191.0f, 3.0f})},
        {"key down", Input(core::InputType::KeyDown, 0, {0.0f, 0.0f}, "Left")},
        {"key up with a space", Input(core::InputType::KeyUp, 0, {0.0f, 0.0f}, "Pad Start")},
        {"pad focus move", Input(core::InputType::FocusMove, 0, {0.0f, -1.0f})},
        {"pad focus press", Input(core::InputType::FocusPress, 0, {0.0f, 0.0f})},
        {"joystick axes", Of(K::Axes, {0.70710677f, -0.70710677f})},
        {"resize", Of(K::Screen, {1024.0f, 768.0f})},
        {"internet", internet},
        {"real time (microseconds)", realTime},
        {"real time (any double)", oddRealTime},
        {"focus lost", Of(K::Pause)},
        {"autoplay press", Of(K::KeepPlaying)},
        {"advert card pointer", pointer},
        {"advert back key", Of(K::AdBack)},
        {"advert close", Of(K::AdClose, {}, {1280.0f, 720.0f})},
        {"script line", command},
        {"review prompt waits for the player", reviewWaits},
        {"review card closed", answer(A::ReviewClosed, {}, {})},
        {"opener did not start", answer(A::PageNotStarted, "https://example.com/a", "cannot start xdg-open (No such file)")},
        {"opener failed", answer(A::PageFailed, "https://example.com/b?q=1", "xdg-open ended with status 4")},
    };
}

void ExpectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.sceneData, b.sceneData);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.screenWidth, b.screenWidth);
    EXPECT_EQ(a.screenHeight, b.screenHeight);
    EXPECT_EQ(a.autoplay, b.autoplay);
    EXPECT_EQ(a.dt, b.dt);
    EXPECT_EQ(a.prefs, b.prefs);
    EXPECT_EQ(a.endState, b.endState);
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        EXPECT_EQ(a.steps[i].elapsed, b.steps[i].elapsed) << "step " << i;
        EXPECT_TRUE(a.steps[i].events == b.steps[i].events) << "step " << i;
    }
}

TEST(ReplayFormat, EveryInputKindComesBackAsItWent) {
    Replay all = Sample();
    for (const EventCase& c : EventCases()) {
        SCOPED_TRACE(c.name);
        Replay one = Sample();
        // Twice, so a second one written as a change from the first comes back too.
        one.steps.push_back({{c.event, c.event}, 1.0 / 60.0});
        std::string error;
        const std::optional<Replay> back = app::DecodeReplay(app::EncodeReplay(one), error);
        ASSERT_TRUE(back) << error;
        ExpectSame(one, *back);
        all.steps.push_back({{c.event}, 0.016667});
    }
    std::string error;
    const std::optional<Replay> back = app::DecodeReplay(app::EncodeReplay(all), error);
    ASSERT_TRUE(back) << error;
    ExpectSame(all, *back);
}

TEST(ReplayFormat, StepTimesAndTheEndStateComeBackExactly) {
    Replay r = Sample();
    r.endState = 0xfffffffffffffffeull;
    for (double t : {1.0 / 60.0, 1.0 / 60.0, 0.016667, 0.016667, 0.0, 1.0 / 3.0, 5.25, 0.000001, 86400.0})
        r.steps.push_back({{}, t});
    std::string error;
    const std::optional<Replay> back = app::DecodeReplay(app::EncodeReplay(r), error);
    ASSERT_TRUE(back) << error;
    ExpectSame(r, *back);
}

TEST(ReplayFormat, FiveMinutesOfSteeringFitIn200KB) {
    // A window's five minutes at 60 frames a second with uneven frame times and the player steering
    // on every frame: a finger moving (the keys' axes set alongside), or a pad's stick.
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "finger");
        Replay r = Sample();
        for (int i = 0; i < 5 * 60 * 60; ++i) {
            const float x = 200.0f + static_cast<float>(std::lround(40.0 * std::sin(i * 0.05)));
            std::vector<ReplayEvent> events;
            if (pad) events.push_back(Of(K::Axes, {std::sin(i * 0.01f), std::cos(i * 0.01f)}));
            else events = {Input(core::InputType::TouchMove, 100, {x, 600.0f - x * 0.5f}), Of(K::Axes, {-1.0f, 0.0f})};
            r.steps.push_back({events, 0.016 + (i % 7) * 0.000123});
        }
        EXPECT_LE(app::EncodeReplay(r).size(), 200u * 1024u);
    }
}

// Damage of every kind is one message, never a crash, a hang or a huge allocation.
TEST(ReplayFormat, EveryCutOfAFileIsRefused) {
    Replay r = Sample();
    for (const EventCase& c : EventCases()) r.steps.push_back({{c.event}, 0.02});
    const std::string bytes = app::EncodeReplay(r);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        EXPECT_FALSE(app::DecodeReplay(bytes.substr(0, n), error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayFormat, HostileFieldsAreRefusedByName) {
    const auto encoded = [](const Replay& r) { return app::EncodeReplay(r); };
    Replay base = Sample();
    base.steps.push_back({{}, 0.02});
    const std::string good = encoded(base);
    const std::size_t header = std::string("SNKR").size();
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    Replay badCommand = base;
    ReplayEvent shot{K::Command};
    shot.text = "screenshot /tmp/anything.png";
    badCommand.steps[0].events.push_back(shot);
    Replay badScreen = base;
    badScreen.steps[0].events.push_back(Of(K::Screen, {100000.0f, 10.0f}));
    Replay nanAxes = base;
    nanAxes.steps[0].events.push_back(Of(K::Axes, {NAN, 0.0f}));
    Replay badKey = base;
    badKey.prefs.emplace(std::string("a\nb"), std::int32_t{1});
    Replay badDt = base;
    badDt.dt = 5.0;
    Replay badAddress = base;
    ReplayEvent opened{K::Answer};
    opened.answer = {core::DeviceAnswer::Kind::PageFailed, "file:relative", "no"};
    badAddress.steps[0].events.push_back(opened);
    Replay closed = base;
    closed.steps[0].events.push_back(ReplayEvent{K::Answer});
    std::string badAnswer = encoded(closed);
    badAnswer.back() = '\x03';  // the answer's kind, one there is not
    // No steps: the file ends in the step count 0, which becomes a count of billions.
    std::string hugeCount = app::EncodeReplay(Sample());
    hugeCount.back() = '\xff';
    hugeCount += std::string("\xff\xff\xff\x0f", 4);
    const Case cases[] = {
        {"another program's file", "PK\x03\x04 not ours", "not a replay of this game"},
        {"an earlier format", good.substr(0, header) + "\x01" + good.substr(header + 1), "format 1"},
        {"a later format", good.substr(0, header) + "\x03" + good.substr(header + 1), "format 3"},
        {"an answer of no known kind", badAnswer, "an unknown answer of the device"},
        {"a page's answer with an address the game would not open", encoded(badAddress), "an address the game would not open"},
        {"a script line that writes files", encoded(badCommand), "a script line a replay may not carry"},
        {"a screen size out of range", encoded(badScreen), "screen size"},
        {"axes that are not numbers", encoded(nanAxes), "not finite"},
        {"a stored key with a control character", encoded(badKey), "stored key"},
        {"a frame time out of range", encoded(badDt), "frame time"},
        {"bytes after the end", good + "x", "bytes after the last step"},
        {"bytes after the end state", good + "\x01\x05x", "bytes after the end state"},
        {"a count larger than the file", hugeCount, "larger than the file"},
        {"a varint that never ends", good.substr(0, header) + std::string(20, '\x80'), "too long"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::DecodeReplay(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// The browser packs the generated art (with copies of the art lists) inside the scene data folder;
// a replay recorded on the desktop must still have the same scene data there.
TEST(ReplayFormat, TheSceneDataDigestFollowsTheDataButNotTheGeneratedArtBesideIt) {
    TempDir data;
    const std::filesystem::path original = scenes::AssetDir();
    const auto write = [&data](const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((data.path() / relative).parent_path());
        std::ofstream(data.path() / relative, std::ios::binary) << text;
    };
    write("arena.json", "{\"radius\": 400}");
    write("art/skins.json", "[]");
    scenes::SetAssetDir(data.path());
    const std::uint64_t plain = app::SceneDataDigest();
    write("gen/skins.json", "[1]");
    write("gen/ui_button.png", "picture");
    EXPECT_EQ(app::SceneDataDigest(), plain) << "the generated folder counted";
    write("screens/gen/menu.json", "{}");
    const std::uint64_t deeper = app::SceneDataDigest();
    EXPECT_NE(deeper, plain) << "only the top-level generated folder is left out";
    write("art/skins.json", "[ ]");
    EXPECT_NE(app::SceneDataDigest(), deeper) << "a changed list went unseen";
    scenes::SetAssetDir(original);
}

TEST(ReplayFormat, AnotherVersionOrOtherSceneDataIsNamed) {
    Replay r = Sample();
    EXPECT_EQ(app::ReplayMismatch(r, "1.0.0", 0xfedcba9876543210ull), "");
    EXPECT_NE(app::ReplayMismatch(r, "1.1.0", 0xfedcba9876543210ull).find("recorded by snake-arena 1.0.0, this is 1.1.0"),
              std::string::npos);
    EXPECT_NE(app::ReplayMismatch(r, "1.0.0", 0x12345678).find("other scene data"), std::string::npos);
}

// ---- sessions ----

// The top-level sections in which two dumps differ (the log aside), or "" when none does.
std::string DifferentSections(const nlohmann::json& want, const nlohmann::json& got) {
    std::string differ;
    for (const auto& [key, value] : want.items()) {
        if (key != "log" && (!got.contains(key) || got[key] != value)) differ += key + " ";
    }
    return differ;
}

// A session in the headless runner with every script input that reaches the game, recorded, then
// played back on a fresh game: the dump is the same after every frame.
class ReplaySessionTest : public ::testing::Test {
protected:
    static app::Options Headless(const TempDir& profile) {
        app::Options o;
        o.headless = true;
        o.seed = 11;
        o.seedGiven = true;
        o.profileDir = profile.path().string();
        return o;
    }

    // Runs `script` line by line, one dump after each line that runs frames; returns those dumps.
    static std::vector<nlohmann::json> Play(app::Game& game, const std::string& script) {
        std::ostringstream out, err;
        app::ScriptRunner runner(game, out, err);
        std::vector<nlohmann::json> dumps;
        std::istringstream in(script);
        std::string line;
        int number = 0;
        while (std::getline(in, line) && !runner.finished()) {
            EXPECT_EQ(runner.RunLine(line, ++number), app::kExitOk) << line << "\n" << err.str();
            if (line.rfind("frames", 0) == 0 || line.rfind("seconds", 0) == 0 || line.rfind("click", 0) == 0)
                dumps.push_back(runner.Dump(true));
        }
        return dumps;
    }
};

// What the recording session does: the joystick by touch with a second finger's sprint, keys,
// stored values, the background, an advert whose card is closed, and deaths.
constexpr const char* kSession = R"(frames 40
prefs set Coins int 400
click OnPlayButton
frames 70
touch down 0 0.15 0.8
touch move 0 0.2 0.75
frames 20
touch down 1 0.16 0.8
frames 15
touch up 1 0.16 0.8
touch up 0 0.2 0.75
key down Left
frames 10
key up Left
realtime 1.5
internet on
ads G rewarded close-after 0.5
kill player
seconds 2.5
click ClickWatchVideoToRespawn
frames 40
click CloseAdvert
frames 90
kill 3
frames 30)";

TEST_F(ReplaySessionTest, APlaybackHasTheRecordedDumpAtEveryFrame) {
    TempDir profile;
    app::Options o = Headless(profile);
    o.recordSession = true;
    std::vector<nlohmann::json> recorded;
    Replay replay;
    {
        app::Game game(o);
        recorded = Play(game, kSession);
        ASSERT_NE(game.recording(), nullptr);
        replay = *game.recording();
    }
    ASSERT_GT(replay.steps.size(), 300u);
    // Through the file, as --replay reads it.
    std::string error;
    std::optional<Replay> read = app::DecodeReplay(app::EncodeReplay(replay), error);
    ASSERT_TRUE(read) << error;

    TempDir elsewhere;
    app::Options p = Headless(elsewhere);
    p.seed = 999;  // the replay's own seed counts
    p.playback = std::make_shared<const Replay>(std::move(*read));
    app::Game game(p);
    std::ostringstream out, err;
    app::ScriptRunner runner(game, out, err);
    // The recorded dumps were taken after whole lines; playback compares after every frame and
    // checks at the frames those lines ended.
    std::size_t next = 0;
    while (!game.replayEnded()) {
        runner.RunFrames(1);
        const nlohmann::json now = runner.Dump(false);
        while (next < recorded.size() && recorded[next]["frame"] == now["frame"] &&
               recorded[next]["realTime"] == now["realTime"]) {
            EXPECT_EQ(DifferentSections(recorded[next], now), "") << "at frame " << now["frame"];
            ++next;
        }
    }
    EXPECT_EQ(next, recorded.size()) << "lines whose frame the playback never reached";
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << "a playback touched its profile";
}

TEST_F(ReplaySessionTest, AReplayThatEndsEarlyStopsTheScriptAtItsEnd) {
    TempDir profile, scratch;
    const std::string file = (scratch / "short.replay").string();
    ASSERT_EQ(RunSnake("--headless --seed 3 --profile '" + profile.path().string() + "' --frames 30 --record '" + file + "'",
                       scratch)
                  .status,
              0);
    const auto r = RunSnake("--headless --replay '" + file + "' --script -", scratch, "frames 10\nexpect frame == 10\nframes 100\nexpect frame == 999\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the replay ends after 30 steps (frame 30)"), std::string::npos) << r.err;
}

TEST_F(ReplaySessionTest, APlaybackThatEndsElsewhereSaysSoWithStatus1) {
    TempDir profile, scratch;
    const std::string file = (scratch / "run.replay").string();
    ASSERT_EQ(RunSnake("--headless --seed 4 --profile '" + profile.path().string() + "' --autoplay --frames 200 --record '" +
                           file + "'",
                       scratch)
                  .status,
              0);
    std::string error;
    std::optional<Replay> replay = app::ReadReplayFile(file, error);
    ASSERT_TRUE(replay && replay->endState) << error;
    EXPECT_EQ(RunSnake("--headless --replay '" + file + "'", scratch).status, 0);
    // The same inputs, but the state they ended in as another build would have it.
    *replay->endState ^= 1;
    ASSERT_EQ(app::WriteReplayFile(file, *replay), "");
    const auto r = RunSnake("--headless --replay '" + file + "'", scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the replay ends in another state than its recording did (frame 200)"), std::string::npos) << r.err;
}

TEST_F(ReplaySessionTest, BadReplayFilesAreOneLineAndStatus2) {
    TempDir scratch;
    WriteFile(scratch / "text.replay", "hello\n");
    WriteFile(scratch / "cut.replay", std::string("SNKR\x02\x05", 6) + "1.0");
    Replay foreign = Sample();
    WriteFile(scratch / "foreign.replay", app::EncodeReplay(foreign));
    struct Case {
        std::string file, says;
    };
    const Case cases[] = {
        {"missing.replay", "no such replay file"},
        {"text.replay", "not a replay of this game"},
        {"cut.replay", "damaged: the file ends inside the game's version"},
        {"foreign.replay", "cannot play it back: it was recorded with other scene data"},
    };
    for (const Case& c : cases) {
        const auto r = RunSnake("--headless --replay '" + (scratch / c.file).string() + "'", scratch);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

#if SNAKE_HAS_WINDOW
// The window's device answers on its own time: the player closes the rate card when they like, and
// the program that opens pages cannot start, or fails at its own pace. The recording keeps those
// answers, and a headless playback, whose device answers nothing by itself, has the recorded dump
// after every frame.
TEST_F(ReplaySessionTest, TheWindowDevicesOwnAnswersPlayBackAtTheirFrames) {
    struct Case {
        const char* name;
        const char* opener;  // empty: the rate card, closed by the player
    };
    const Case cases[] = {{"the rate card", ""}, {"an opener that cannot start", "/nonexistent/opener"}, {"an opener that fails", "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir profile;
        app::Options o = Headless(profile);
        o.recordSession = true;
        platform::DesktopServices desktop;
        desktop.opener = c.opener;
        std::vector<nlohmann::json> recorded;
        Replay replay;
        {
            app::Game game(o, &desktop);
            std::ostringstream out, err;
            app::ScriptRunner runner(game, out, err);
            const auto frame = [&] {
                runner.RunFrames(1);
                recorded.push_back(runner.Dump(false));
            };
            // The eleventh start of the game scene asks for the store's review.
            ASSERT_EQ(runner.RunLine("prefs set Review int 10", 1), app::kExitOk);
            for (int i = 0; i < 40; ++i) frame();
            if (c.opener[0] == '\0') {
                for (int i = 0; i < 200 && !desktop.cardShown(); ++i) frame();
                ASSERT_TRUE(desktop.cardShown());
                for (int i = 0; i < 7; ++i) frame();
                ASSERT_TRUE(desktop.CardCancel());
            } else {
                ASSERT_EQ(runner.RunLine("click OpenPrivacyPolicy", 2), app::kExitOk);
                for (int i = 0; i < 2000 && desktop.journal().toasts.empty(); ++i) {
                    frame();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                ASSERT_EQ(desktop.journal().toasts.size(), 1u);
            }
            for (int i = 0; i < 30; ++i) frame();
            replay = *game.recording();
        }
        TempDir elsewhere;
        app::Options p = Headless(elsewhere);
        p.playback = std::make_shared<const Replay>(replay);
        app::Game game(p);
        std::ostringstream out, err;
        app::ScriptRunner runner(game, out, err);
        // A click runs a frame of its own, undumped: the dumps are matched by their frame.
        for (nlohmann::json want : recorded) {
            nlohmann::json now = runner.Dump(false);
            while (now["frame"] != want["frame"] && !game.replayEnded()) {
                runner.RunFrames(1);
                now = runner.Dump(false);
            }
            // The desktop's motor and its analytics worker (answering when its thread gets to it,
            // where the headless device answers at once) are the platform's, not the game's.
            for (const char* platformOnly : {"vibrations", "analytics"}) {
                want.erase(platformOnly);
                now.erase(platformOnly);
            }
            ASSERT_EQ(DifferentSections(want, now), "") << "at frame " << now["frame"];
        }
        EXPECT_TRUE(game.replayEnded());
    }
}

// The window keeps the last match's replay in the profile as matches start and end; it plays back
// to where the window was. The Settings switch (or its preference) turns it off from the next match
// on: switched during a match, that match is still kept whole.
TEST(LastReplay, TheWindowKeepsItUnlessTheSwitchWasOffWhenTheMatchBegan) {
    const std::string play = "frames 40\nclick OnPlayButton\nframes 90\n";
    const std::string die = "kill player\nseconds 8\nexpect screens.gameOverCanvas == true\n";
    struct Case {
        const char* name;
        std::string script;
        bool kept;
    };
    const Case cases[] = {
        {"on", play + die, true},
        {"the preference off", "prefs set NoLastReplay int 1\n" + play + die, false},
        {"switched off in Settings",
         "frames 40\nclick OpenSettingPanel\nclick ClickLastReplayButton\nexpect settings.keepLastReplay == 0\n"
         "click CloseSettingPanel\n" + play + die,
         false},
        {"switched off during the match", play + "prefs set NoLastReplay int 1\n" + die, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir profile, scratch;
        const std::string dir = "'" + profile.path().string() + "'";
        const auto r = RunSnake("--offscreen --seed 6 --profile " + dir + " --script -", scratch, c.script);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::filesystem::path last = profile.path() / "replays" / "last.replay";
        ASSERT_EQ(std::filesystem::exists(last), c.kept);
        if (!c.kept) continue;
        // Written last as the game-over screen came up: played to its end, it shows that screen.
        std::string error;
        const std::optional<Replay> replay = app::ReadReplayFile(last.string(), error);
        ASSERT_TRUE(replay) << error;
        const auto check = RunSnake("--headless --replay '" + last.string() + "' --script -", scratch,
                                    "frames " + std::to_string(replay->steps.size()) +
                                        "\nexpect screens.gameOverCanvas == true\nexpect screens.doOrDieCanvas == false\n");
        EXPECT_EQ(check.status, 0) << check.err;
    }
}
#endif

// The recorded window session of tests/replays/: a player's real input (touch steering, a sprint,
// a death, a coin continue, a shop visit) plays back headless to the dumps the window took.
TEST(WindowSession, PlaysBackHeadlessToTheWindowsDumps) {
    const std::filesystem::path dir = SNAKE_REPLAY_DIR;
    std::istringstream expected(ReadFile(dir / "window_session.dumps"));
    TempDir scratch;
    const auto r = RunSnake("--headless --replay '" + (dir / "window_session.replay").string() + "' --script '" +
                                (dir / "window_session.script").string() + "'",
                            scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream got(r.out);
    std::string want, have;
    int n = 0;
    // The window's own lines (pictures, fonts, sound) and its services' kind are the platform's,
    // not the game's.
    const auto game = [](nlohmann::json j) {
        j.erase("log");
        j["vibrations"].erase("recorded");
        return j;
    };
    while (std::getline(expected, want)) {
        ++n;
        ASSERT_TRUE(std::getline(got, have)) << "dump " << n << " missing";
        EXPECT_EQ(game(nlohmann::json::parse(want)), game(nlohmann::json::parse(have))) << "dump " << n;
    }
    EXPECT_GT(n, 3);
}

}  // namespace
