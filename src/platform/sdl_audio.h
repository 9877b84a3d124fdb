#pragma once
// Audio sources on SDL2_mixer: each engine channel gets a mixer channel, clips are loaded once by
// name (NAME.ogg, else NAME.wav) from the generated assets. Without an audio device everything is
// silent (one log line).

#include <SDL_mixer.h>

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/services.h"
#include "platform/log_sink.h"

namespace platform {

class SdlAudio : public core::AudioDevice {
public:
    SdlAudio(const std::filesystem::path& dir, LogSink& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(std::uint32_t channel, const std::string& clip, bool loop, float volume) override;
    void Stop(std::uint32_t channel) override;
    void SetMuted(std::uint32_t channel, bool muted) override;
    void SetVolume(std::uint32_t channel, float volume) override;
    void SetPaused(std::uint32_t channel, bool paused) override;
    void Release(std::uint32_t channel) override;
    bool open() const { return open_; }
    // Mixer channels handed out and not released: the sources alive that have played.
    std::size_t channelsInUse() const { return channels_.size(); }

private:
    int MixerChannel(std::uint32_t channel);
    Mix_Chunk* Clip(const std::string& name);

    std::filesystem::path dir_;
    LogSink& log_;
    bool open_ = false;
    int allocated_ = 0;
    std::unordered_map<std::uint32_t, int> channels_;
    std::vector<int> freeMixerChannels_;  // released by sources that are gone, reused first
    int nextMixerChannel_ = 0;
    std::unordered_map<int, float> volume_;
    std::set<std::uint32_t> muted_;
    std::unordered_map<std::string, Mix_Chunk*> clips_;
};

}  // namespace platform
