#pragma once
// The settings panel beyond its sound and vibration toggles: the language, the music and effects
// volumes (sliders), full screen (where the device has a window), reduce flashing, keeping the last
// match's replay and the Controls page. Every change is stored (presentation/player_settings.h) and applies at once.

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/ui.h"

// A volume slider's track: a press or a drag sets the volume from where along the track it is.
class VolumeSlider : public core::PointerTarget {
public:
    std::function<void(float)> set;  // the fraction 0 ... 1 of the track's width

    void OnPointerDown(const core::PointerEvent& e) override { Slide(e); }
    void OnDrag(const core::PointerEvent& e) override { Slide(e); }

private:
    void Slide(const core::PointerEvent& e);
};

class SettingsManager : public core::Singleton<SettingsManager> {
public:
    core::Label* languageValue = nullptr;   // the chosen language ("SYSTEM" or its own name)
    core::Image* musicFill = nullptr;       // the sliders' filled part
    core::Image* effectsFill = nullptr;
    core::Label* musicValue = nullptr;      // "80%"
    core::Label* effectsValue = nullptr;
    core::Label* fullScreenValue = nullptr;  // "ON" / "OFF"
    core::Label* reduceFlashingValue = nullptr;
    core::Label* lastReplayValue = nullptr;  // ON while the window keeps replays/last.replay
    core::GameObject* fullScreenRow = nullptr;  // hidden where there is no window to fill the screen
    core::GameObject* controlsPage = nullptr;

    // Follow the system, then each language in turn.
    void ClickLanguageButton();
    void MusicVolumeDown();
    void MusicVolumeUp();
    void EffectsVolumeDown();
    void EffectsVolumeUp();
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void ClickFullScreenButton();
    void ClickReduceFlashingButton();
    // Whether the window keeps the last match's replay; the recorder reads it when a match starts.
    void ClickLastReplayButton();
    void OpenControls();
    void CloseControls();

    // The language the game shows now and the stored settings, for the dump.
    nlohmann::json Inspect() const;

    // Switches the game to the language `choice` of the "Language" key stands for, or to
    // `override` when one is given (--language); a catalogue that cannot be read is logged and the
    // language stays. Used at launch and by the language button.
    static void ApplyLanguage(core::Log& log, int choice, const std::string& override = {});

protected:
    void Awake() override;
    void Start() override;

private:
    void Show();
    void ApplyFlashing();
};
