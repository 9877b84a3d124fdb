#pragma once
// An audio source on a scene object: one clip, played on its own channel of the audio device.

#include <string>

#include "core/object.h"

namespace core {

class AudioSource : public Component {
public:
    std::string clip;  // file stem under the generated assets, e.g. "sfx_pickup"
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    void Play();
    void Stop();
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    // The player's volume setting for this source, on top of the scene's `volume`; applies to a
    // sound already playing.
    float gain() const { return gain_; }
    void SetGain(float gain);
    // A paused source holds its sound where it is until it is let go on; Play starts afresh.
    bool paused() const { return paused_; }
    void SetPaused(bool paused);
    // How often Play was called; shown in the automation dump.
    int playCount() const { return playCount_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::uint32_t channel_ = 0;
    bool mute_ = false;
    bool paused_ = false;
    float gain_ = 1.0f;
    int playCount_ = 0;
};

}  // namespace core
