// The sound and vibration toggles: what they store, what their pictures show, and that muting
// silences the game's sources without stopping them.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <variant>

#include "core/audio.h"
#include "core/engine.h"
#include "core/dump_sections.h"
#include "core/ui.h"
#include "flow/the_game_controller.h"
#include "presentation/player_settings.h"
#include "presentation/sound_manager.h"
#include "test_support.h"

namespace {

// Checks that the stored sound, vibration and volume settings, the pictures on the buttons and the
// state of the audio sources agree with each other. The fixture wires an engine to an in-memory
// preference store, a recording audio device and a sound manager with two buttons and five
// sources. Tests press a button by its action name, then look at the stored value, the picture,
// each source's mute flag and what the device was told. Reload replaces the manager but keeps the
// store, so anything that survives it must have come from the stored settings.
constexpr double kFrame = 1.0 / 60.0;

// An audio device that keeps what each channel is doing, so a test can tell "heard" from
// "playing silently" from "stopped".
class RecordingAudio : public core::AudioDevice {
public:
    // Mute is kept apart from playing, and a new Play does not reset it. That lets silentPlays
    // count plays that began muted, which the final mute state alone could not show.
    struct Channel {
        std::string clip;
        bool playing = false;
        bool muted = false;
        int plays = 0;
        int silentPlays = 0;  // plays that began while the channel was muted
        int stops = 0;
        float volume = 1.0f;
    };
    // Indexing the map creates a channel on first use, so no set-up is needed and a new channel
    // starts unmuted.
    void Play(std::uint32_t channel, const std::string& clip, bool loop, float volume) override {
        Channel& c = channels[channel];
        c.clip = clip;
        c.volume = volume;
        c.playing = loop;  // a one-shot is over by the next look
        ++c.plays;
        if (c.muted) ++c.silentPlays;
    }
    void Stop(std::uint32_t channel) override {
        channels[channel].playing = false;
        ++channels[channel].stops;
    }
    // May arrive before the first Play. The channel is then created with an empty clip name and
    // stays muted, so the play that follows counts as silent.
    void SetMuted(std::uint32_t channel, bool muted) override { channels[channel].muted = muted; }
    void SetVolume(std::uint32_t channel, float volume) override { channels[channel].volume = volume; }

    // Clip names are set only by Play, so a clip that has not been played since the channels were
    // last cleared gives null. If several channels played the same clip, the one with the lowest
    // id is returned. The pointer is good until the channels are cleared.
    const Channel* Find(const std::string& clip) const {
        for (const auto& [id, c] : channels) {
            if (c.clip == clip) return &c;
        }
        return nullptr;
    }
    std::map<std::uint32_t, Channel> channels;
};

// A first-run store and the sound manager as the game scene holds it: the five sources on its own
// object (the music looping from creation) and two toggle buttons with pictures.
class SoundSettingsTest : public ::testing::Test {
protected:
    SoundSettingsTest() {
        // The store goes in first, because the controller and the manager read their settings
        // through this global access.
        core::PlayerPrefs::Use(&prefs);
        engine.SetServices(&services);
        engine.SetAudio(&audio);
        engine.Spawn("TheGameController").AddComponent<TheGameController>();
        engine.Frame(kFrame);
        canvas = &engine.Spawn("Settings");
        canvas->AddComponent<core::Canvas>();
        soundButton = &MakeToggle("Sound");
        vibrationButton = &MakeToggle("Vibration");
        // Made after the buttons, since it takes pointers to them.
        manager = &MakeManager();
        // Gives the manager a frame to start up, so tests begin with pictures and mute flags
        // already set.
        engine.Frame(kFrame);
    }
    ~SoundSettingsTest() override {
        // The global pointer refers to a member of this fixture. The destructor body runs before
        // the members are destroyed, so the pointer is cleared while the store still exists.
        core::PlayerPrefs::Use(nullptr);
    }

    // The action text is built from the name, so "Sound" gives "SoundManager.ClickSoundButton",
    // the same string the tests pass to Press. Renaming a toggle means changing both.
    core::Button& MakeToggle(const std::string& name) {
        core::GameObject& o = engine.Create(name, canvas);
        o.AddComponent<core::Image>();
        core::Button& b = o.AddComponent<core::Button>();
        b.action = "SoundManager.Click" + name + "Button";
        engine.Place(o);
        return b;
    }

    // Fills in the buttons, pictures and sources before Place, because the manager needs them when
    // it starts. The buttons must exist already. After a reload the same two buttons are handed to
    // the new manager.
    SoundManager& MakeManager() {
        core::GameObject& o = engine.Create("SoundManager");
        SoundManager& m = o.AddComponent<SoundManager>();
        m.Sound_btn = soundButton;
        m.Vibration_Btn = vibrationButton;
        m.Sound_On = core::Sprites::Intern("test_sound_on");
        m.Sound_Off = core::Sprites::Intern("test_sound_off");
        m.Vibration_on = core::Sprites::Intern("test_vibration_on");
        m.Vibration_Off = core::Sprites::Intern("test_vibration_off");
        auto source = [&](const char* clip, bool loop) {
            core::AudioSource& s = o.AddComponent<core::AudioSource>();
            s.clip = clip;
            // One flag sets both looping and playing from creation, so the music starts by itself
            // and the four effects wait for a Play.
            s.loop = s.playOnAwake = loop;
            return &s;
        };
        m.clickSource = source("sfx_click", false);
        m.bgSource = source("music_loop", true);
        m.dieSource = source("sfx_death", false);
        m.pickupSource = source("sfx_pickup", false);
        m.powerPickSource = source("sfx_power", false);
        engine.Place(o);
        return m;
    }

    // The next load of the game scene: the sources and the manager are made again.
    void Reload() {
        engine.Remove(manager->object());
        // Lets the removal go through before a new manager is made.
        engine.Frame(kFrame);
        // Cleared between the old manager and the new one, so the play counts cover the new load
        // only. References from Music or Find taken before this no longer hold.
        audio.channels.clear();
        manager = &MakeManager();
        engine.Frame(kFrame);
    }

    // The assertion ends only this helper, not the calling test, which goes on after an unknown
    // action with the failure recorded.
    void Press(const std::string& action) { ASSERT_TRUE(engine.InvokeAction(action)) << action; }

    core::SpriteId Picture(const core::Button* b) const { return b->object().GetComponent<core::Image>()->sprite; }
    // Built afresh on each call, because Reload replaces the manager and its sources.
    std::vector<core::AudioSource*> Sources() const {
        return {manager->clickSource, manager->bgSource, manager->dieSource, manager->pickupSource,
                manager->powerPickSource};
    }
    // Needs the music to have been played since the channels were last cleared, as Find gives null
    // otherwise.
    const RecordingAudio::Channel& Music() const { return *audio.Find("music_loop"); }

    // Members are destroyed in reverse order, so the engine goes first, while the store, services
    // and audio device it was given still exist. Keep it declared after them.
    core::PreferenceStore prefs;
    core::RecordingServices services;
    RecordingAudio audio;
    core::Engine engine;
    core::GameObject* canvas = nullptr;
    core::Button* soundButton = nullptr;
    core::Button* vibrationButton = nullptr;
    SoundManager* manager = nullptr;
};

TEST_F(SoundSettingsTest, FirstRunShowsBothOnPicturesAndEverySourceIsHeard) {
    ASSERT_EQ(SoundManager::instance, manager);
    EXPECT_TRUE(services.vibrationInitialised);
    EXPECT_EQ(Picture(soundButton), manager->Sound_On);
    EXPECT_EQ(Picture(vibrationButton), manager->Vibration_on);
    for (core::AudioSource* s : Sources()) EXPECT_FALSE(s->mute()) << s->clip;
    ASSERT_NE(audio.Find("music_loop"), nullptr);
    EXPECT_TRUE(Music().playing);
    EXPECT_FALSE(Music().muted);
    // Nothing has been stored yet, so these are the defaults. The whole object is compared, so a
    // field added to Inspect fails here until it is listed.
    const nlohmann::json expected = {
        {"sound", 1},
        {"vibration", 1},
        {"soundPicture", "on"},
        {"vibrationPicture", "on"},
        {"muted", {{"click", false}, {"bg", false}, {"die", false}, {"pickup", false}, {"power", false}}},
        {"gain", {{"click", 1.0}, {"bg", 1.0}, {"die", 1.0}, {"pickup", 1.0}, {"power", 1.0}}},
        {"musicPaused", false},
    };
    EXPECT_EQ(manager->Inspect(), expected);
}

TEST_F(SoundSettingsTest, TurningSoundOffSilencesWithoutStoppingAndOnAgainResumes) {
    Press("SoundManager.ClickSoundButton");
    EXPECT_EQ(TheGameController::GetSound(), 0);
    EXPECT_EQ(Picture(soundButton), manager->Sound_Off);
    EXPECT_EQ(Picture(vibrationButton), manager->Vibration_on) << "the vibration toggle is left alone";
    for (core::AudioSource* s : Sources()) EXPECT_TRUE(s->mute()) << s->clip;
    // The music goes on silently where it was.
    EXPECT_TRUE(Music().muted);
    EXPECT_TRUE(Music().playing);
    // A mute done by stopping the music would leave the flags right but show up in this count.
    EXPECT_EQ(Music().stops, 0);

    // A sound played while muted is not heard.
    manager->dieSource->Play();
    manager->pickupSource->Play();
    EXPECT_EQ(audio.Find("sfx_death")->silentPlays, 1);
    EXPECT_EQ(audio.Find("sfx_pickup")->silentPlays, 1);
    EXPECT_EQ(manager->Inspect()["soundPicture"], "off");

    Press("SoundManager.ClickSoundButton");
    EXPECT_EQ(TheGameController::GetSound(), 1);
    EXPECT_EQ(Picture(soundButton), manager->Sound_On);
    for (core::AudioSource* s : Sources()) EXPECT_FALSE(s->mute()) << s->clip;
    EXPECT_FALSE(Music().muted);
    EXPECT_TRUE(Music().playing);
    EXPECT_EQ(Music().plays, 1) << "heard again from where it is, not restarted";
    manager->dieSource->Play();
    // The clip has now been played twice, once muted and once not, so the silent count must stay
    // at 1.
    EXPECT_EQ(audio.Find("sfx_death")->silentPlays, 1) << "heard once unmuted";
}

TEST_F(SoundSettingsTest, AFreshLoadShowsTheStoredSettingsAndAMutedOneNeverLetsMusicThrough) {
    const struct {
        int sound, vibration;
    } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sound " + std::to_string(c.sound) + " vibration " + std::to_string(c.vibration));
        // Stored before the reload, so the new manager has to pick the values up by itself,
        // without a button press.
        TheGameController::SetSound(c.sound);
        TheGameController::SetVibration(c.vibration);
        Reload();
        EXPECT_EQ(Picture(soundButton), c.sound ? manager->Sound_On : manager->Sound_Off);
        EXPECT_EQ(Picture(vibrationButton), c.vibration ? manager->Vibration_on : manager->Vibration_Off);
        for (core::AudioSource* s : Sources()) EXPECT_EQ(s->mute(), c.sound == 0) << s->clip;
        EXPECT_TRUE(Music().playing);
        // The order is what counts. Muting just after the music had started would end in the same
        // muted state, but silentPlays would be 0 and a moment of music would have been heard.
        EXPECT_EQ(Music().silentPlays, c.sound == 0 ? 1 : 0) << "the music starts already muted";
        EXPECT_EQ(TheGameController::GetSound(), c.sound) << "loading stores nothing";
        EXPECT_EQ(TheGameController::GetVibration(), c.vibration);
    }
}

// A hand-edited setting other than 0 or 1 reads as the nearer of the two, the same for the picture,
// the sources and the toggle: one press always turns it over.
TEST_F(SoundSettingsTest, ASettingStoredOutOfRangeShowsAsOneStateAndOnePressTurnsIt) {
    const struct {
        int stored;
        bool on;
    } cases[] = {{2, true}, {INT_MAX, true}, {-1, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the store, going round the controller's setters, as a hand-edited
        // file would.
        prefs.SetInt("Sound", c.stored);
        prefs.SetInt("Vibration", c.stored);
        Reload();
        EXPECT_EQ(Picture(soundButton), c.on ? manager->Sound_On : manager->Sound_Off);
        EXPECT_EQ(Picture(vibrationButton), c.on ? manager->Vibration_on : manager->Vibration_Off);
        for (core::AudioSource* s : Sources()) EXPECT_EQ(s->mute(), !c.on) << s->clip;
        // The picture and the sources both depend on this setting, yet each load may report it
        // only once.
        EXPECT_EQ(testing_support::RangeReports(engine.log().Lines(), "Sound"), 1);
        EXPECT_EQ(testing_support::RangeReports(engine.log().Lines(), "Vibration"), 1);

        Press("SoundManager.ClickSoundButton");
        Press("SoundManager.ClickVibrationButton");
        // The press works from the value as read, not as stored: 2 reads as on, so the result is
        // 0, and -1 reads as off, so it is 1. Both are back in range.
        EXPECT_EQ(prefs.GetInt("Sound"), c.on ? 0 : 1);
        EXPECT_EQ(prefs.GetInt("Vibration"), c.on ? 0 : 1);
        EXPECT_EQ(Picture(soundButton), c.on ? manager->Sound_Off : manager->Sound_On);
        EXPECT_EQ(Picture(vibrationButton), c.on ? manager->Vibration_Off : manager->Vibration_on);
        for (core::AudioSource* s : Sources()) EXPECT_EQ(s->mute(), c.on) << s->clip;
        // The log adds up across cases, and the next one again expects exactly one report for each
        // key.
        engine.log().Clear();
    }
}

TEST_F(SoundSettingsTest, TheVibrationToggleStoresAndShowsOnly) {
    // A first run has vibration on, so the first press turns it off.
    const struct {
        int stored;
        const char* picture;
    } steps[] = {{0, "off"}, {1, "on"}, {0, "off"}};
    for (const auto& s : steps) {
        Press("SoundManager.ClickVibrationButton");
        EXPECT_EQ(TheGameController::GetVibration(), s.stored);
        EXPECT_EQ(manager->Inspect()["vibrationPicture"], s.picture);
        EXPECT_EQ(TheGameController::GetSound(), 1);
        EXPECT_EQ(Picture(soundButton), manager->Sound_On);
        for (core::AudioSource* src : Sources()) EXPECT_FALSE(src->mute()) << src->clip;
    }
    EXPECT_TRUE(services.vibrations.empty()) << "the toggle itself never vibrates";
}

TEST_F(SoundSettingsTest, ButtonsPlayTheClickThroughTheBoundAction) {
    // This action names a field of the manager and a method on it, so the press goes straight to
    // the click source and depends on the field's name.
    Press("SoundManager.clickSource.Play");
    Press("SoundManager.clickSource.Play");
    EXPECT_EQ(manager->clickSource->playCount(), 2);
    // The source's own count and the device's count must agree, which shows that both presses got
    // through to the device.
    EXPECT_EQ(audio.Find("sfx_click")->plays, 2);
}

}  // namespace

// The music and effects volumes of Settings: each reaches its own sources at once, a sound already
// playing included, comes back at the next load, and the Sound switch still silences all five.
TEST_F(SoundSettingsTest, VolumesReachTheirOwnSourcesAtOnceAndTheSoundSwitchStillMutesAll) {
    PlayerSettings::SetMusicVolume(0.3f);
    PlayerSettings::SetEffectsVolume(0.6f);
    // Called without a frame in between, so the sources must take the new volumes within the call.
    manager->ApplyVolumes();
    EXPECT_FLOAT_EQ(Music().volume, 0.3f) << "the music already playing follows the slider";
    EXPECT_TRUE(Music().playing);
    manager->pickupSource->Play();
    EXPECT_FLOAT_EQ(audio.Find("sfx_pickup")->volume, 0.6f);
    // The click has not been played, so the device has no channel for it and the gain is read from
    // the source instead.
    EXPECT_FLOAT_EQ(manager->clickSource->gain(), 0.6f);

    Press("SoundManager.ClickSoundButton");
    for (core::AudioSource* s : Sources()) EXPECT_TRUE(s->mute()) << s->clip;
    Press("SoundManager.ClickSoundButton");
    EXPECT_FALSE(Music().muted);
    EXPECT_FLOAT_EQ(Music().volume, 0.3f) << "unmuting brings back the chosen volume, not full";

    Reload();
    // ApplyVolumes is not called after the reload, so the new manager must have read the stored
    // volumes itself.
    EXPECT_FLOAT_EQ(Music().volume, 0.3f);
    EXPECT_FLOAT_EQ(manager->dieSource->gain(), 0.6f);
}

// Volumes the game never writes (a hand-edited save) read as full volume and are reported once.
TEST_F(SoundSettingsTest, BadStoredVolumesReadAsFullWithOneLogLine) {
    core::Log log;
    // The settings keep a pointer to this local log, which is why it is taken away again at the
    // end of the test.
    PlayerSettings::UseLog(&log);
    struct Case {
        const char* name;
        core::PrefValue stored;
    };
    // NaN fails every ordered comparison, so a plain check for below 0 or above 1 would let it
    // through. The integer 1 is wrong by type alone: its value equals full volume, so only the log
    // line shows that it was turned down.
    const Case cases[] = {{"above one", 1.5f}, {"below zero", -0.1f}, {"not a number", std::nanf("")},
                          {"an integer", std::int32_t{1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Written with the type the case holds, as turning the integer into a float would make it
        // a valid volume.
        if (const auto* i = std::get_if<std::int32_t>(&c.stored)) prefs.SetInt("MusicVolume", *i);
        else prefs.SetFloat("MusicVolume", std::get<float>(c.stored));
        EXPECT_FLOAT_EQ(PlayerSettings::GetMusicVolume(), 1.0f);
        // The second read must give the same value without adding a line. The next case stores a
        // different bad value and must be reported anew.
        EXPECT_FLOAT_EQ(PlayerSettings::GetMusicVolume(), 1.0f);
        ASSERT_EQ(log.Lines().size(), 1u) << "one line, however often it is read";
        EXPECT_NE(log.Lines()[0].find("\"MusicVolume\""), std::string::npos) << log.Lines()[0];
    }
    PlayerSettings::UseLog(nullptr);
}
