#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

SdlAudio::SdlAudio(const std::filesystem::path& dir, LogSink& log) : dir_(dir), log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Line(std::string("Audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    open_ = true;
    allocated_ = Mix_AllocateChannels(16);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

int SdlAudio::MixerChannel(std::uint32_t channel) {
    if (auto it = channels_.find(channel); it != channels_.end()) return it->second;
    int next;
    if (!freeMixerChannels_.empty()) {
        next = freeMixerChannels_.back();
        freeMixerChannels_.pop_back();
    } else {
        next = nextMixerChannel_++;
        if (next >= allocated_) allocated_ = Mix_AllocateChannels(allocated_ * 2);
    }
    channels_[channel] = next;
    return next;
}

void SdlAudio::Release(std::uint32_t channel) {
    muted_.erase(channel);
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    if (open_) Mix_HaltChannel(it->second);
    volume_.erase(it->second);
    freeMixerChannels_.push_back(it->second);
    channels_.erase(it);
}

Mix_Chunk* SdlAudio::Clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::filesystem::path file = dir_ / (name + ".wav");
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) log_.Line("Audio: cannot load " + file.string() + ": " + Mix_GetError());
    clips_[name] = chunk;  // a failure is remembered so it is reported once
    return chunk;
}

void SdlAudio::Play(std::uint32_t channel, const std::string& clip, bool loop, float volume) {
    if (!open_ || clip.empty()) return;
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return;
    const int ch = MixerChannel(channel);
    volume_[ch] = volume;
    Mix_Volume(ch, muted_.count(channel) ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
}

void SdlAudio::Stop(std::uint32_t channel) {
    if (!open_) return;
    if (auto it = channels_.find(channel); it != channels_.end()) Mix_HaltChannel(it->second);
}

void SdlAudio::SetMuted(std::uint32_t channel, bool muted) {
    if (muted) muted_.insert(channel);
    else muted_.erase(channel);
    if (!open_) return;
    if (auto it = channels_.find(channel); it != channels_.end()) {
        const float v = volume_.count(it->second) ? volume_[it->second] : 1.0f;
        Mix_Volume(it->second, muted ? 0 : static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

}  // namespace platform
