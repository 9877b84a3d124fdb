#pragma once
// The game's audio sources and the sound and vibration settings.

#include "core/audio.h"
#include "core/engine.h"

class SoundManager : public core::Component {
public:
    static inline SoundManager* instance = nullptr;

    core::AudioSource* clickSource = nullptr;
    core::AudioSource* bgSource = nullptr;
    core::AudioSource* dieSource = nullptr;
    core::AudioSource* pickupSource = nullptr;
    core::AudioSource* powerPickSource = nullptr;
};
