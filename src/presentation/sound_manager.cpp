/*
 * Controls the audio sources through two independent settings: the sound switch sets each source's
 * mute, and the volumes from PlayerSettings set its gain. Awake puts both on the sources early,
 * and Start then brings the pictures into line with the stored switches. Later clicks store the
 * new state and change picture and mute together, while a volume change arrives through
 * ApplyVolumes. Sources and buttons may be null and are then skipped.
 */
#include "presentation/sound_manager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/the_game_controller.h"
#include "presentation/player_settings.h"

void SoundManager::Awake() {
    Claim(core::Keep::Latest);
    engine().BindAction("SoundManager.ClickSoundButton", *this, [this] { ClickSoundButton(); });
    engine().BindAction("SoundManager.ClickVibrationButton", *this, [this] { ClickVibrationButton(); });
    // Lets a button play the click sound by action name. The source is looked up at each press, so
    // it may be assigned after Awake.
    engine().BindAction("SoundManager.clickSource.Play", *this, [this] {
        if (clickSource) clickSource->Play();
    });
    // The music plays as soon as its source is created, well before Start; muting the sources now
    // keeps a muted launch from letting the first moments of it through.
    if (TheGameController::GetSound() != 1) SetMuted(true);
    // Runs for a muted launch too, so the gains are already right when the sound is switched on.
    ApplyVolumes();
}

// The music volume goes to bgSource alone and the effects volume to the other four. Mute is not
// touched, so moving a slider while the sound is off stays silent.
void SoundManager::ApplyVolumes() {
    const float music = PlayerSettings::GetMusicVolume(), effects = PlayerSettings::GetEffectsVolume();
    if (bgSource) bgSource->SetGain(music);
    for (core::AudioSource* s : {clickSource, dieSource, pickupSource, powerPickSource}) {
        if (s) s->SetGain(effects);
    }
}

// Pausing is separate from muting: switching the sound on during a pause does not resume the
// music.
void SoundManager::PauseMusic(bool paused) {
    if (bgSource) bgSource->SetPaused(paused);
}

void SoundManager::Start() {
    engine().services().InitVibration();
    CheckSoundAndVibrationAtStart();
}

// Only a stored 1 counts as on. SetMuted is called in both cases, so this can also lift an earlier
// mute.
void SoundManager::CheckSoundAndVibrationAtStart() {
    const bool soundOn = TheGameController::GetSound() == 1;
    SetPicture(Sound_btn, soundOn ? Sound_On : Sound_Off);
    SetMuted(!soundOn);
    SetPicture(Vibration_Btn, TheGameController::GetVibration() == 1 ? Vibration_on : Vibration_Off);
}

// The preference, the picture and the mute change together; leaving one out would make the button
// disagree with what is heard until the next start.
void SoundManager::ClickSoundButton() {
    if (TheGameController::GetSound() != 0) {
        TheGameController::SetSound(0);
        SetPicture(Sound_btn, Sound_Off);
        SetMuted(true);
    } else {
        TheGameController::SetSound(1);
        SetPicture(Sound_btn, Sound_On);
        SetMuted(false);
    }
}

void SoundManager::ClickVibrationButton() {
    if (TheGameController::GetVibration() != 0) {
        TheGameController::SetVibration(0);
        SetPicture(Vibration_Btn, Vibration_Off);
    } else {
        TheGameController::SetVibration(1);
        SetPicture(Vibration_Btn, Vibration_on);
    }
}

// Muting is a volume switch: a muted source keeps playing where it was, silently.
void SoundManager::SetMuted(bool muted) {
    // A new source has to be added here, in ApplyVolumes and in Inspect, since each names the
    // sources itself.
    for (core::AudioSource* s : {clickSource, bgSource, dieSource, pickupSource, powerPickSource}) {
        if (s) s->SetMute(muted);
    }
}

void SoundManager::SetPicture(core::Button* button, core::SpriteId sprite) {
    if (!button) return;
    if (auto* image = button->object().GetComponent<core::Image>()) image->sprite = sprite;
}

// Judges by the sprite on the button and not by the preference, so the dump can show a picture
// that disagrees with its setting.
const char* SoundManager::Picture(const core::Button* button, core::SpriteId on, core::SpriteId off) {
    const core::Image* image = button ? button->object().GetComponent<core::Image>() : nullptr;
    if (!image) return "none";
    if (image->sprite == on) return "on";
    if (image->sprite == off) return "off";
    return "none";
}

nlohmann::json SoundManager::Inspect() const {
    // Applies one function to each of the five sources and labels the results. The sources are
    // passed even when null, so the functions given to it check for that: a missing source reads
    // as not muted with gain 0.
    const auto perSource = [this](auto value) {
        return nlohmann::json{{"click", value(clickSource)},
                              {"bg", value(bgSource)},
                              {"die", value(dieSource)},
                              {"pickup", value(pickupSource)},
                              {"power", value(powerPickSource)}};
    };
    return nlohmann::json{
        {"sound", TheGameController::GetSound()},
        {"vibration", TheGameController::GetVibration()},
        {"soundPicture", Picture(Sound_btn, Sound_On, Sound_Off)},
        {"vibrationPicture", Picture(Vibration_Btn, Vibration_on, Vibration_Off)},
        {"muted", perSource([](const core::AudioSource* s) { return s && s->mute(); })},
        {"musicPaused", bgSource && bgSource->paused()},
        // The volume settings' share of each source's scene volume.
        {"gain", perSource([](const core::AudioSource* s) {
             // Rounded to hundredths as a double, so a gain of 0.7f appears as 0.7 and not
             // 0.699999988.
             return s ? std::round(static_cast<double>(s->gain()) * 100.0) / 100.0 : 0.0;
         })},
    };
}
