#pragma once
// The game's audio sources and the sound and vibration settings.

#include "core/audio.h"
#include "core/engine.h"

class SoundManager : public core::Component {
public:
    static inline SoundManager* instance = nullptr;

    core::AudioSource* clickSource = nullptr;      // "sfx_click"; played by buttons, not by code
    core::AudioSource* bgSource = nullptr;         // "music_loop", looping from the scene's start
    core::AudioSource* dieSource = nullptr;        // "sfx_death", the player's death
    core::AudioSource* pickupSource = nullptr;     // "sfx_pickup", the player eats
    core::AudioSource* powerPickSource = nullptr;  // "sfx_power", the player takes a power-up

    // Mutes or unmutes the five sources together from the "Sound" preference.
    void CheckSoundAndVibrationAtStart();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetMuted(bool muted);
};
