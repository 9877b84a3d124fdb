/*
 * Each source plays through one channel of the engine's audio device, taken in Awake or, if there
 * is none yet, in Play. The setters store their value in every case and pass it on only when a
 * channel exists.
 */
#include "core/audio.h"

#include "core/engine.h"

namespace core {

void AudioSource::Awake() {
    channel_ = engine().NewAudioChannel();
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    ++playCount_;
    paused_ = false;
    if (channel_ == 0) channel_ = engine().NewAudioChannel();
    // The mute state reaches the channel before the sound does.
    engine().audio().SetMuted(channel_, mute_);
    engine().audio().Play(channel_, clip, loop, volume * gain_);
}

void AudioSource::Stop() {
    if (channel_) engine().audio().Stop(channel_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (channel_) engine().audio().SetMuted(channel_, mute);
}

void AudioSource::SetPaused(bool paused) {
    paused_ = paused;
    if (channel_) engine().audio().SetPaused(channel_, paused);
}

void AudioSource::SetGain(float gain) {
    gain_ = gain;
    if (channel_) engine().audio().SetVolume(channel_, volume * gain_);
}

void AudioSource::OnDestroy() {
    if (channel_) engine().audio().Release(channel_);
}

}  // namespace core
