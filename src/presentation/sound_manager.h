#pragma once
// The game's audio sources and the sound and vibration settings: the sound setting mutes or
// unmutes the five sources together, and each toggle's picture shows its setting. The vibration
// setting is only stored and shown here; the code that vibrates reads it itself.

#include <nlohmann/json_fwd.hpp>

#include "core/audio.h"
#include "core/engine.h"
#include "core/singleton.h"
#include "core/sprite.h"
#include "core/ui.h"

class SoundManager : public core::Singleton<SoundManager> {
public:
    // The toggles; each one's picture is the Image on the button's object.
    core::Button* Sound_btn = nullptr;
    core::Button* Vibration_Btn = nullptr;
    core::SpriteId Sound_On;
    core::SpriteId Sound_Off;
    core::SpriteId Vibration_on;
    core::SpriteId Vibration_Off;

    core::AudioSource* clickSource = nullptr;      // "sfx_click"; played by buttons, not by code
    core::AudioSource* bgSource = nullptr;         // "music_loop", looping from the scene's start
    core::AudioSource* dieSource = nullptr;        // "sfx_death", the player's death
    core::AudioSource* pickupSource = nullptr;     // "sfx_pickup", the player eats
    core::AudioSource* powerPickSource = nullptr;  // "sfx_power", the player takes a power-up

    // Sets the sources' mute and both pictures from the "Sound" and "Vibration" preferences.
    void CheckSoundAndVibrationAtStart();
    void ClickSoundButton();
    void ClickVibrationButton();
    // The music and effects volumes of Settings on the sources (the Sound switch mutes on top).
    void ApplyVolumes();
    // The music holds while the match is paused and goes on from there after.
    void PauseMusic(bool paused);

    // The stored settings, the pictures the toggles show ("on", "off", or "none" without one) and
    // each source's mute.
    nlohmann::json Inspect() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void SetMuted(bool muted);
    static void SetPicture(core::Button* button, core::SpriteId sprite);
    static const char* Picture(const core::Button* button, core::SpriteId on, core::SpriteId off);
};
