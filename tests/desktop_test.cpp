// Desktop habits around the game: leaving through the menu's "Quit?" dialog (and its absence on a
// phone), and the demo that plays where no window opens, on a profile of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/headless.h"
#include "app/runner/script.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"
#include "headless_game.h"
#include "snakes/simple_joystick.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

class Leaving : public testing_support::HeadlessGameTest {
protected:
    Leaving() : HeadlessGameTest("leaving") {}
    void Start(bool phone = false) {
        auto device = std::make_unique<core::RecordingServices>();
        device->mobile = phone;
        app::Options o;
        o.seed = 9;
        LaunchWith(o, "seconds 0.6\nframes 2", std::move(device));
    }
};

std::string Key(const char* name) { return std::string("key down ") + name + "\nframes 1\nkey up " + name + "\nframes 1\n"; }

TEST_F(Leaving, EscapeOnTheMenuAsksAndOnlyYesQuits) {
    const struct {
        const char* name;
        std::string script;
        bool dialog, quit, menu;
    } cases[] = {
        {"Escape asks", Key("Escape"), true, false, true},
        {"Escape again says no", Key("Escape") + Key("Escape"), false, false, true},
        {"N says no", Key("Escape") + Key("N"), false, false, true},
        {"NO says no", "click OpenQuitDialog\nclick CloseQuitDialog\n", false, false, true},
        {"YES quits", "click OpenQuitDialog\nclick Quit\n", true, true, true},
        {"Enter quits", Key("Escape") + Key("Return"), true, true, true},
        {"Y quits", Key("Escape") + Key("Y"), true, true, true},
        // A panel over the menu takes Escape first.
        {"Escape closes a panel first", "click OpenSettingPanel\n" + Key("Escape"), false, false, true},
        {"Enter still plays with no dialog", Key("Return"), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const long frame = At("frame").get<long>();
        // Whatever follows a quit is not run.
        EXPECT_EQ(RunScript(c.script + "frames 30\n"), app::kExitOk) << err_.str();
        EXPECT_EQ(runner_->finished(), c.quit);
        EXPECT_EQ(game_->engine().quitRequested(), c.quit);
        if (c.quit) {
            EXPECT_LT(At("frame").get<long>(), frame + 30);
        }
        EXPECT_EQ(At("screens.quitDialog"), c.dialog);
        EXPECT_EQ(At("screens.mainMenuCanvas"), c.menu);
        EXPECT_EQ(At("screens._settingPanel"), false);
    }
}

TEST_F(Leaving, APhoneHasNoQuitOnItsMenu) {
    Start(true);
    EXPECT_EQ(At("buttons.OpenQuitDialog.on"), false);
    ASSERT_EQ(RunScript(Key("Escape")), app::kExitOk) << err_.str();
    EXPECT_EQ(At("screens.quitDialog"), false);
    EXPECT_EQ(At("screens.mainMenuCanvas"), true);
}

// The pad through the input mapper as the window connects it: into a match with A, then steering
// and sprinting by the joystick's own rules.
TEST_F(Leaving, APadPlaysAMatchFromTheMenu) {
    Start();
    core::Engine& e = game_->engine();
    core::InputMapper pad(e.input());
    pad.SetJoystick(core::JoystickLink{[&e]() -> std::optional<core::Rect> {
                                           const SimpleJoystick* j = SimpleJoystick::instance;
                                           if (!j || !j->IsActiveAndEnabled()) return std::nullopt;
                                           return core::WidgetRect(*j, e.input().screenSize);
                                       },
                                       [](float h, float v) { SimpleJoystick::instance->SetAxes(h, v); }});
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            pad.ApplyKeyAxes();
            runner_->RunFrames(1);
        }
    };
    const auto tap = [&](core::PadButton b) {
        pad.PadDown(b);
        frames(1);
        pad.PadUp(b);
        frames(1);
    };
    tap(core::PadButton::Down);  // the focus shows, on Play
    tap(core::PadButton::A);
    ASSERT_EQ(At("screens.InGameCanvas"), true) << "A pressed Play";
    frames(80);
    ASSERT_EQ(At("snakes.player.dieing"), false);
    // Steer the other way from where the head faces ("Horizontal" is x, "Vertical" z).
    const nlohmann::json before = At("snakes.player.facing");
    const float back[2] = {-before[0].get<float>(), -before[1].get<float>()};
    pad.PadStick({back[0], back[1]});
    frames(90);
    EXPECT_EQ(At("joystick.isJoyStickPress"), true);
    const nlohmann::json after = At("snakes.player.facing");
    EXPECT_GT(after[0].get<float>() * back[0] + after[1].get<float>() * back[1], 0.9f) << "the head turned round";
    pad.PadDown(core::PadButton::A);
    frames(1);
    EXPECT_EQ(At("joystick.isSprint"), true);
    pad.PadUp(core::PadButton::A);
    frames(1);
    EXPECT_EQ(At("joystick.isSprint"), false);
    pad.PadStick({0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(At("joystick.isJoyStickPress"), false);
}

TEST(LeavingBinary, AQuitEndsAHeadlessRunCleanly) {
    TempDir profile, scratch;
    const fs::path script = scratch / "quit.txt";
    // The expect after the quit would fail if it ran.
    testing_support::WriteFile(script, "seconds 0.6\nframes 2\nclick OpenQuitDialog\nclick Quit\nexpect frame == 0\n");
    const std::string cmd = std::string("'") + SNAKE_BINARY + "' --headless --seed 3 --profile '" + profile.path().string() +
                            "' --script '" + script.string() + "' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
}

// Sets an environment variable for the test's lifetime.
class Env {
public:
    Env(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Env() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Demo, PlaysOnAThrowAwayProfileAndLeavesNothingBehind) {
    TempDir home, tmp, named;
    const Env h("HOME", home.path().string()), x("XDG_DATA_HOME", (home / "data").string()), t("TMPDIR", tmp.path().string());
    app::Options o;
    // Even a profile named on the command line is the player's progress, not the demo's.
    o.profileDir = named.path().string();
    o.seedGiven = true;
    o.seed = 4;
    ASSERT_EQ(app::RunHeadlessDemo(o, 2.0), app::kExitOk);
    EXPECT_TRUE(fs::is_empty(named.path()));
    EXPECT_FALSE(fs::exists(home / "data"));
    EXPECT_FALSE(fs::exists(home / ".local"));
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "the demo's folder is removed when it ends";
}

// The player's own profile: progress in the data directory, where it always was, and the debug log
// in the state directory. Relative XDG values are invalid and fall back to the folders under HOME.
TEST(PlayersFolders, ProgressStaysInTheDataFolderAndTheLogGoesToTheStateFolder) {
    const struct {
        const char* what;
        const char* data;   // XDG_DATA_HOME under the home folder; nullptr: unset
        const char* state;  // XDG_STATE_HOME likewise
        const char* progress;
        const char* log;
    } cases[] = {
        {"neither variable set", nullptr, nullptr, ".local/share/snake-arena", ".local/state/snake-arena"},
        {"both set", "data", "state", "data/snake-arena", "state/snake-arena"},
        {"only the state folder set", nullptr, "state", ".local/share/snake-arena", "state/snake-arena"},
        {"a relative state folder is ignored", "data", "relative", "data/snake-arena", ".local/state/snake-arena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home, scratch;
        const Env h("HOME", home.path().string());
        const auto xdg = [&home](const char* name, const char* value) {
            if (!value) return std::make_unique<Env>(name, "");
            return std::make_unique<Env>(name, std::string(value) == "relative" ? value : (home / value).string());
        };
        const auto data = xdg("XDG_DATA_HOME", c.data), state = xdg("XDG_STATE_HOME", c.state);
        const testing_support::Result run = testing_support::RunSnake("--headless --seed 2 --script -", scratch, "seconds 1\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(home / c.progress / "prefs.db"));
        EXPECT_TRUE(fs::is_regular_file(home / c.log / "snake.log"));
        EXPECT_FALSE(fs::exists(home / c.progress / "snake.log")) << "the log left the progress folder";
    }
}

}  // namespace
