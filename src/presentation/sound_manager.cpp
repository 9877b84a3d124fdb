#include "presentation/sound_manager.h"

#include "flow/the_game_controller.h"

void SoundManager::Awake() { instance = this; }

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::Start() {
    engine().services().InitVibration();
    CheckSoundAndVibrationAtStart();
}

void SoundManager::CheckSoundAndVibrationAtStart() {
    SetMuted(TheGameController::GetSound() != 1);
}

void SoundManager::SetMuted(bool muted) {
    for (core::AudioSource* s : {clickSource, bgSource, dieSource, pickupSource, powerPickSource}) {
        if (s) s->SetMute(muted);
    }
}
