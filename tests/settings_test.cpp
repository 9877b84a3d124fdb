// Settings beyond the sound and vibration toggles, through the player's paths: the language, the
// volumes, full screen, reduce flashing, the last match's replay and the Controls page; what each
// stores, that it applies at once and at the next launch, and that keys reach every control.

#include <gtest/gtest.h>

#include <set>

#include "core/catalogue.h"
#include "core/input_mapper.h"
#include "core/render.h"
#include "core/ui_layout.h"
#include "core/ui_focus.h"
#include "headless_game.h"

namespace {

// Drives a headless game through script lines (clicks, keys, touches and stored preferences) and
// reads the outcome from the game's state with At: "settings" for what applies now, "prefs" for
// what is stored and "labels" for what the buttons say. Launch starts the game with a fixed seed
// and leaves the settings panel open. Stored preferences outlive a launch, so a test calls Launch
// again to check that a choice was kept, or to see how the game reads a value put into the store
// directly.
class Settings : public testing_support::HeadlessGameTest {
protected:
    Settings() : HeadlessGameTest("settings") {}
    void SetUp() override { Launch(); }

    // Without an argument no language is forced and the stored choice decides. The script ends on
    // the open panel, so tests can click its controls straight away.
    void Launch(const std::string& language = {}) {
        app::Options o;
        o.seed = 5;
        o.language = language;
        LaunchWith(o, "seconds 0.6\nframes 2\nclick OpenSettingPanel");
    }

    // What the sprint's glow would light the screen with now.
    float FlashStrength() {
        const core::Camera* cam = game_->engine().mainCamera();
        const auto* fx = cam ? cam->object().GetComponent<core::ScreenFlashEffect>() : nullptr;
        // The -1 stands for a missing camera or effect. It cannot pass for a real strength,
        // because the test first requires a value above zero.
        return fx ? fx->shownStrength() : -1.0f;
    }
};

TEST_F(Settings, TheLanguageButtonGoesFromTheSystemsToEachLanguageAppliesAtOnceAndIsKept) {
    EXPECT_EQ(At("settings.language"), "system");
    EXPECT_EQ(At("settings.languageShown"), "en") << "the tests' system speaks English";
    struct Step {
        const char* stored;
        int key;
        const char* shown;
        const char* button;  // what the button says, before the catalogue
    };
    // One click per step, going round from system through English and Chinese and back. The stored
    // numbers are 1, 2 and 0, so the order of the clicks is also the order of the keys.
    const Step steps[] = {{"en", 1, "en", "English"}, {"zh_CN", 2, "zh_CN", "简体中文"}, {"system", 0, "en", "SYSTEM"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stored);
        Run("click ClickLanguageButton");
        EXPECT_EQ(At("settings.language"), s.stored);
        EXPECT_EQ(At("prefs.Language"), s.key);
        EXPECT_EQ(At("settings.languageShown"), s.shown);
        EXPECT_EQ(At("labels.LanguageValue"), s.button);
    }
    Run("click ClickLanguageButton\nclick ClickLanguageButton");
    EXPECT_EQ(At("settings.languageShown"), "zh_CN");
    EXPECT_EQ(core::Tr("SETTINGS"), "设置") << "the panel's own title changes while it is open";
    Launch();
    EXPECT_EQ(At("settings.language"), "zh_CN");
    EXPECT_EQ(At("settings.languageShown"), "zh_CN") << "the choice outlives the launch";
}

TEST_F(Settings, TheCommandLineLanguageWinsForTheRunAndTheStoredChoiceStays) {
    // 1 is the stored key for English. The launch option is spelled with a hyphen and has to come
    // out as zh_CN.
    Run("prefs set Language int 1");
    Launch("zh-CN");
    EXPECT_EQ(At("settings.languageShown"), "zh_CN");
    EXPECT_EQ(At("prefs.Language"), 1);
    Launch();
    EXPECT_EQ(At("settings.languageShown"), "en");
}

TEST_F(Settings, StoredValuesTheGameNeverWritesReadAsDefaultsWithOneLogLineEach) {
    struct Case {
        const char* key;
        const char* stored;
        const char* field;
        nlohmann::json shown;
    };
    // Each value has the wrong type or lies out of range. Some would look plausible if converted:
    // a NoLastReplay of 1.0 would turn the replay off, yet the default, on, has to show.
    const Case cases[] = {
        {"Language", "int 7", "language", "system"},     {"Language", "float 1.0", "language", "system"},
        {"MusicVolume", "float 2.5", "musicVolume", 1.0}, {"EffectsVolume", "int 1", "effectsVolume", 1.0},
        {"FullScreen", "int -1", "fullScreen", 0},        {"ReduceFlashing", "int 2", "reduceFlashing", 0},
        {"NoLastReplay", "float 1.0", "keepLastReplay", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        Run(std::string("prefs set ") + c.key + " " + c.stored);
        Launch();
        const auto linesNaming = [&] {
            int lines = 0;
            // The key is searched for with its quotation marks, so it cannot match as part of a
            // longer word.
            for (const auto& line : At("log")) {
                if (line.get<std::string>().find(std::string("\"") + c.key + "\"") != std::string::npos) ++lines;
            }
            return lines;
        };
        EXPECT_EQ(linesNaming(), 1) << "one line for the launch";
        EXPECT_EQ(At(std::string("settings.") + c.field), c.shown);
        EXPECT_EQ(At("settings.languageShown"), "en");
        // Two clicks put Sound back where it was, while giving the game more occasions to read its
        // settings.
        Run("click ClickSoundButton\nclick ClickSoundButton\nframes 2");
        EXPECT_EQ(linesNaming(), 1) << "still the one line, however often the setting is read";
        // Replaces the bad value before the next case. An int is still the wrong type for a
        // volume, but that does not disturb later cases, as each counts only the lines naming its
        // own key.
        Run(std::string("prefs set ") + c.key + " int 0");
    }
}

TEST_F(Settings, VolumeButtonsAndTheSliderTrackSetTheVolumesTheSourcesPlayAt) {
    // One click is a tenth: music goes from 1.0 to 0.8 and effects to 0.9. The source bg follows
    // the music volume, pickup and die the effects volume.
    Run("click MusicVolumeDown\nclick MusicVolumeDown\nclick EffectsVolumeDown");
    EXPECT_EQ(At("settings.musicVolume"), 0.8);
    EXPECT_EQ(At("settings.effectsVolume"), 0.9);
    EXPECT_EQ(At("settings.gain.bg"), 0.8);
    EXPECT_EQ(At("settings.gain.pickup"), 0.9);
    EXPECT_EQ(At("labels.MusicVolumeValue"), "80%");
    // The first two clicks go from 0.8 to 1.0, and the third has to change nothing.
    Run("click MusicVolumeUp\nclick MusicVolumeUp\nclick MusicVolumeUp");
    EXPECT_EQ(At("settings.musicVolume"), 1.0) << "full is as loud as it goes";
    // Nine clicks take 0.9 down to zero, and the other three check that it stops there.
    for (int i = 0; i < 12; ++i) Run("click EffectsVolumeDown");
    EXPECT_EQ(At("settings.effectsVolume"), 0.0);

    // A press on the track sets the volume from where it lands, and a drag moves it on.
    core::Engine& engine = game_->engine();
    const core::GameObject* track = engine.FindByName("MusicVolumeSlider");
    ASSERT_NE(track, nullptr);
    const core::Rect r = core::WidgetRect(*track->GetComponent<core::Widget>(), engine.input().screenSize);
    // Touch lines take fractions of the screen while the widget's rectangle is in screen units, so
    // the point is divided by the screen size. It lies at half the track's height, with `along`
    // running from 0 at the left end to 1 at the right.
    const auto at = [&](float along) {
        const core::Vec2 size = engine.input().screenSize;
        return std::to_string((r.x + r.w * along) / size.x) + " " + std::to_string((r.y + r.h * 0.5f) / size.y);
    };
    Run("touch down 0 " + at(0.22f) + "\nframes 1");
    EXPECT_EQ(At("settings.musicVolume"), 0.2) << "a little over a fifth along, to the nearest step";
    // The finger is still down from the press, so this continues the same drag. The frame between
    // move and release lets the move be handled first.
    Run("touch move 0 " + at(0.5f) + "\nframes 1\ntouch up 0 " + at(0.5f) + "\nframes 1");
    EXPECT_EQ(At("settings.musicVolume"), 0.5) << "the track's middle";
    Launch();
    EXPECT_EQ(At("settings.gain.bg"), 0.5);
    EXPECT_EQ(At("settings.gain.die"), 0.0);
    // Muting and volume are separate: the source is muted while its gain stays at 0.5, so turning
    // Sound on again needs no remembered volume.
    Run("click ClickSoundButton");
    EXPECT_EQ(At("settings.muted.bg"), true) << "Sound still mutes every source";
    EXPECT_EQ(At("settings.gain.bg"), 0.5);
}

TEST_F(Settings, FullScreenAndReduceFlashingApplyAtOnceAndAreKept) {
    // The recording services keep the requested state in a field the test can read. The cast
    // throws if the game runs on any other kind of services.
    auto& device = dynamic_cast<core::RecordingServices&>(game_->engine().services());
    EXPECT_EQ(At("settings.fullScreenOffered"), true);
    Run("click ClickFullScreenButton");
    EXPECT_TRUE(device.fullScreen);
    EXPECT_EQ(At("settings.fullScreen"), 1);
    EXPECT_EQ(At("labels.FullScreenValue"), "ON");
    Run("click ClickFullScreenButton");
    EXPECT_FALSE(device.fullScreen);
    EXPECT_EQ(At("prefs.FullScreen"), 0);

    // Measured before the switch is touched, as the later strengths, including the one after the
    // relaunch, are compared with this full value.
    const float full = FlashStrength();
    ASSERT_GT(full, 0.0f);
    Run("click ClickReduceFlashingButton");
    EXPECT_EQ(At("settings.reduceFlashing"), 1);
    EXPECT_FLOAT_EQ(FlashStrength(), full * core::ScreenFlashEffect::kSoftenedShare);
    Launch();
    EXPECT_FLOAT_EQ(FlashStrength(), full * core::ScreenFlashEffect::kSoftenedShare) << "kept for the next launch";
    EXPECT_EQ(At("labels.ReduceFlashingValue"), "ON");
}

// The switch shows "keep", the store holds "don't keep": the two must not be crossed.
TEST_F(Settings, TheLastReplaySwitchIsOnByDefaultStoresItsOppositeAndIsKept) {
    EXPECT_EQ(At("settings.keepLastReplay"), 1);
    EXPECT_EQ(At("labels.LastReplayValue"), "ON");
    Run("click ClickLastReplayButton");
    // The click takes the shown value from 1 to 0, so the stored one becomes 1. A store with no
    // entry therefore means that the replay is kept.
    EXPECT_EQ(At("prefs.NoLastReplay"), 1);
    Launch();
    EXPECT_EQ(At("settings.keepLastReplay"), 0);
    EXPECT_EQ(At("labels.LastReplayValue"), "OFF");
    Run("click ClickLastReplayButton");
    EXPECT_EQ(At("prefs.NoLastReplay"), 0);
    EXPECT_EQ(At("labels.LastReplayValue"), "ON");
}

TEST_F(Settings, TheControlsPageOpensOverTheSettingsAndEscapeClosesItFirst) {
    Run("click OpenControls");
    EXPECT_EQ(At("settings.controlsOpen"), true);
    // The key is held for one frame and released for one, which makes a single press. The panel
    // underneath must not react to that same press.
    Run("key down Escape\nframes 1\nkey up Escape\nframes 1");
    EXPECT_EQ(At("settings.controlsOpen"), false);
    EXPECT_EQ(At("screens._settingPanel"), true) << "one Escape closes one page";
    Run("click OpenControls\nclick CloseControls");
    EXPECT_EQ(At("settings.controlsOpen"), false);
    // Closing the whole panel and opening it again must not bring the Controls page back.
    Run("click CloseSettingPanel\nclick OpenSettingPanel");
    EXPECT_EQ(At("settings.controlsOpen"), false);
}

// With no joystick on the screen the arrows move the focus, as the pad's D-pad does, and Space
// presses the focused button: every setting can be reached without a mouse.
TEST_F(Settings, ArrowKeysReachEveryControlAndSpacePressesIt) {
    core::Engine& engine = game_->engine();
    core::InputMapper keys(engine.input());
    // The first function returns no rectangle, which tells the mapper that there is no joystick on
    // the screen, so the arrows go to the focus instead of steering.
    keys.SetJoystick({[] { return std::optional<core::Rect>(); }, [](float, float) {}});
    std::set<std::string> reached;
    // A frame runs with the key down and another with it up, so repeated presses of one key count
    // separately. Whatever has the focus afterwards is noted as reached.
    const auto press = [&](const char* key) {
        keys.KeyDown(key);
        Run("frames 1");
        keys.KeyUp(key);
        Run("frames 1");
        if (const core::Button* b = engine.buttonFocus().focused(engine)) reached.insert(b->object().name());
    };
    // This route depends on where the controls stand on the panel, so a change of layout may need
    // a new walk. The path collected below shows in a failure message where the focus went.
    const char* walk[] = {"Down", "Down", "Down", "Up", "Up", "Up", "Up", "Left", "Left", "Down", "Down", "Down",
                          "Right", "Right", "Up", "Up", "Up", "Up", "Right", "Down", "Down", "Down", "Down"};
    std::string path;
    for (const char* key : walk) {
        press(key);
        const core::Button* b = engine.buttonFocus().focused(engine);
        path += std::string(key) + "->" + (b ? b->object().name() : "none") + " ";
    }
    for (const char* name : {"ClickSoundButton", "ClickVibrationButton", "ClickFullScreenButton",
                             "ClickReduceFlashingButton", "ClickLastReplayButton", "ClickLanguageButton", "MusicVolumeDown",
                             "MusicVolumeUp", "EffectsVolumeDown", "EffectsVolumeUp", "OpenControls"}) {
        EXPECT_EQ(reached.count(name), 1u) << name << " is never focused: " << path;
    }
    // The walk ends in the left column; up it leads to the sound toggle, and right of that is the
    // language button beside it; Space presses it.
    for (int i = 0; i < 8 && engine.buttonFocus().focused(engine)->object().name() != "ClickSoundButton"; ++i) {
        press("Up");
    }
    press("Right");
    ASSERT_EQ(engine.buttonFocus().focused(engine)->object().name(), "ClickLanguageButton") << path;
    // The language still follows the system at this point, so a single press moves it to English.
    press("Space");
    EXPECT_EQ(At("settings.language"), "en");
}

}  // namespace
