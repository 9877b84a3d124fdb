/*
 * Connects the settings panel's buttons and labels to the stored settings. Each change takes the
 * same path: the new value goes into PlayerSettings, the affected part of the game is told, and
 * Show redraws the labels and fills from the store. No setting is kept in the panel itself, so
 * storing has to come before applying and showing, which both read the value back. Start runs the
 * apply and show steps once for flashing and the labels, without a change.
 */
#include "presentation/settings_manager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/catalogue.h"
#include "core/render.h"
#include "core/ui_layout.h"
#include "presentation/player_settings.h"
#include "presentation/sound_manager.h"

// Turns the pointer's position into a fraction of the track. With a track at x 200 and 400 wide, a
// pointer at 300 gives 0.25, and a drag on to 700 gives 1.25, which is clamped to 1.
void VolumeSlider::Slide(const core::PointerEvent& e) {
    // Worked out anew for each event from the current screen size, so the fraction stays right
    // after the window is resized.
    const core::Rect r = core::WidgetRect(*this, engine().input().screenSize);
    // A track without width would divide by zero, and calling an empty std::function throws.
    if (r.w <= 0.0f || !set) return;
    set(std::clamp((e.screen.x - r.x) / r.w, 0.0f, 1.0f));
}

void SettingsManager::Awake() {
    Claim(core::Keep::Latest);
    // Each name becomes the action "SettingsManager.<name>", so a button refers to its method by
    // this text; renaming an entry breaks the button that uses it.
    const std::pair<const char*, void (SettingsManager::*)()> actions[] = {
        {"ClickLanguageButton", &SettingsManager::ClickLanguageButton},
        {"MusicVolumeDown", &SettingsManager::MusicVolumeDown},
        {"MusicVolumeUp", &SettingsManager::MusicVolumeUp},
        {"EffectsVolumeDown", &SettingsManager::EffectsVolumeDown},
        {"EffectsVolumeUp", &SettingsManager::EffectsVolumeUp},
        {"ClickFullScreenButton", &SettingsManager::ClickFullScreenButton},
        {"ClickReduceFlashingButton", &SettingsManager::ClickReduceFlashingButton},
        {"ClickLastReplayButton", &SettingsManager::ClickLastReplayButton},
        {"OpenControls", &SettingsManager::OpenControls},
        {"CloseControls", &SettingsManager::CloseControls},
    };
    for (const auto& [name, method] : actions) {
        // The method pointer is copied into the lambda as m, because `actions` is gone once Awake
        // returns while the bound action lives on.
        engine().BindAction(std::string("SettingsManager.") + name, *this, [this, m = method] { (this->*m)(); });
    }
}

void SettingsManager::Start() {
    if (fullScreenRow) fullScreenRow->SetActive(engine().services().CanFullScreen());
    if (controlsPage) controlsPage->SetActive(false);
    ApplyFlashing();
    Show();
}

// A non-empty override wins over the choice and nothing is stored here, so a language forced at
// launch leaves the player's setting alone.
void SettingsManager::ApplyLanguage(core::Log& log, int choice, const std::string& override) {
    const std::string code =
        override.empty() ? PlayerSettings::LanguageCode(choice, core::Translator::SystemLanguageCode()) : override;
    std::string problem;
    // After a failure Code() still names the language in use, which is what the log line reports.
    if (!core::Translator::Use(code, problem)) {
        log.Line("Language: " + problem + "; the game stays in " + core::Translator::Code());
    }
}

void SettingsManager::ClickLanguageButton() {
    // One more than the languages, because choice 0 follows the system. With three languages the
    // choices run 0, 1, 2, 3 and then wrap to 0.
    const int count = static_cast<int>(core::Languages().size()) + 1;
    const int next = (PlayerSettings::GetLanguage() + 1) % count;
    PlayerSettings::SetLanguage(next);
    ApplyLanguage(engine().log(), next);
    Show();
}

// ApplyVolumes takes no argument and reads the volume from the store, so the store is written
// first. Without a SoundManager the volume is still kept and shown.
void SettingsManager::SetMusicVolume(float volume) {
    PlayerSettings::SetMusicVolume(volume);
    if (SoundManager::instance) SoundManager::instance->ApplyVolumes();
    Show();
}

void SettingsManager::SetEffectsVolume(float volume) {
    PlayerSettings::SetEffectsVolume(volume);
    if (SoundManager::instance) SoundManager::instance->ApplyVolumes();
    Show();
}

// The steps start from the stored volume, not from the rounded percentage on the label.
void SettingsManager::MusicVolumeDown() { SetMusicVolume(PlayerSettings::GetMusicVolume() - PlayerSettings::kVolumeStep); }
void SettingsManager::MusicVolumeUp() { SetMusicVolume(PlayerSettings::GetMusicVolume() + PlayerSettings::kVolumeStep); }
void SettingsManager::EffectsVolumeDown() {
    SetEffectsVolume(PlayerSettings::GetEffectsVolume() - PlayerSettings::kVolumeStep);
}
void SettingsManager::EffectsVolumeUp() {
    SetEffectsVolume(PlayerSettings::GetEffectsVolume() + PlayerSettings::kVolumeStep);
}

void SettingsManager::ClickFullScreenButton() {
    // The action stays bound even when the row is hidden, so the check is repeated here.
    if (!engine().services().CanFullScreen()) return;
    const int on = PlayerSettings::GetFullScreen() ? 0 : 1;
    PlayerSettings::SetFullScreen(on);
    engine().services().SetFullScreen(on == 1);
    Show();
}

void SettingsManager::ClickReduceFlashingButton() {
    PlayerSettings::SetReduceFlashing(PlayerSettings::GetReduceFlashing() ? 0 : 1);
    ApplyFlashing();
    Show();
}

void SettingsManager::ClickLastReplayButton() {
    // The stored flag is negative: 1 means no replay is kept. Show and Inspect turn it round for
    // display.
    PlayerSettings::SetNoLastReplay(PlayerSettings::GetNoLastReplay() ? 0 : 1);
    Show();
}

void SettingsManager::OpenControls() {
    if (controlsPage) controlsPage->SetActive(true);
}

void SettingsManager::CloseControls() {
    if (controlsPage) controlsPage->SetActive(false);
}

// Reads the stored setting, so callers store first. Without a main camera, or a flash effect on
// its object, nothing happens.
void SettingsManager::ApplyFlashing() {
    const core::Camera* cam = engine().mainCamera();
    if (auto* fx = cam ? cam->object().GetComponent<core::ScreenFlashEffect>() : nullptr) {
        fx->softened = PlayerSettings::GetReduceFlashing() == 1;
    }
}

void SettingsManager::Show() {
    const int choice = PlayerSettings::GetLanguage();
    if (languageValue) {
        // Choice 1 is entry 0 of the list, hence the minus one; the stored choice must lie between
        // 0 and the number of languages.
        languageValue->text = choice == 0 ? N_("SYSTEM") : core::Languages()[static_cast<std::size_t>(choice) - 1].nativeName;
    }
    const auto slider = [](core::Image* fill, core::Label* value, float volume) {
        if (fill) fill->SetFillAmount(volume);
        // Rounded rather than cut off: 0.256 shows as 26%, not 25%.
        if (value) value->text = std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
    };
    slider(musicFill, musicValue, PlayerSettings::GetMusicVolume());
    slider(effectsFill, effectsValue, PlayerSettings::GetEffectsVolume());
    if (fullScreenValue) fullScreenValue->text = PlayerSettings::GetFullScreen() ? N_("ON") : N_("OFF");
    if (reduceFlashingValue) reduceFlashingValue->text = PlayerSettings::GetReduceFlashing() ? N_("ON") : N_("OFF");
    if (lastReplayValue) lastReplayValue->text = PlayerSettings::GetNoLastReplay() ? N_("OFF") : N_("ON");
}

// A stored 0.7f reads 0.699999988 as a double; scripts compare the volume the slider shows.
static double Hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

nlohmann::json SettingsManager::Inspect() const {
    const int choice = PlayerSettings::GetLanguage();
    // "language" is the stored choice and "languageShown" the one in use; they differ after a
    // launch override or a catalogue that could not be read. "fullScreenOffered" is read from the
    // row itself, so it tells what the panel shows.
    return nlohmann::json{
        {"language", choice == 0 ? std::string("system") : PlayerSettings::LanguageCode(choice, {})},
        {"languageShown", core::Translator::Code()},
        {"musicVolume", Hundredths(PlayerSettings::GetMusicVolume())},
        {"effectsVolume", Hundredths(PlayerSettings::GetEffectsVolume())},
        {"fullScreen", PlayerSettings::GetFullScreen()},
        {"fullScreenOffered", fullScreenRow ? fullScreenRow->activeSelf() : false},
        {"reduceFlashing", PlayerSettings::GetReduceFlashing()},
        {"keepLastReplay", PlayerSettings::GetNoLastReplay() ? 0 : 1},
        {"controlsOpen", controlsPage ? controlsPage->activeSelf() : false},
    };
}
