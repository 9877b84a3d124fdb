#include "platform/sdl_audio.h"

#include <SDL.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's sound is Web Audio: no ALSA there, and nothing to load.
void QuietAlsa() {}
#else
// ALSA prints every failed look for a sound card on standard error by itself, several lines for
// a machine with none; the game says it once instead. SDL loads ALSA on its own, so its error
// handler is set through the same shared library, when there is one.
void SilentAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsaReport);
        // Kept loaded: the handler must stay for as long as SDL may call into ALSA.
        return true;
    }();
    (void)done;
}
#endif

}  // namespace

SdlAudio::SdlAudio(const std::filesystem::path& dir, LogSink& log) : dir_(dir), log_(log) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Notice(std::string("no sound device (") + SDL_GetError() + "); the game plays without sound");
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
    // The music comes as Ogg Vorbis, the effects as WAV (the browser build's download also turns
    // any other long sound into Ogg); SDL_mixer decodes either into a clip.
    std::filesystem::path file = dir_ / (name + ".ogg");
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) file.replace_extension(".wav");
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

void SdlAudio::SetPaused(std::uint32_t channel, bool paused) {
    if (!open_) return;
    if (auto it = channels_.find(channel); it != channels_.end()) {
        if (paused) Mix_Pause(it->second);
        else Mix_Resume(it->second);
    }
}

void SdlAudio::SetVolume(std::uint32_t channel, float volume) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;  // Play brings the volume along
    volume_[it->second] = volume;
    SetMuted(channel, muted_.count(channel) != 0);
}

}  // namespace platform
