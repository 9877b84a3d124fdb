#pragma once
// What the game needs from the world outside the engine. The platform layer implements these; the
// headless runner uses the recording versions below, so tests can see what was asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"

namespace core {

class Engine;

// Draws the engine's scene; called once per frame in the render phase.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(Engine& engine) = 0;
};

// Plays clips by name on channels owned by audio sources. Without a device everything is silent.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(std::uint32_t channel, const std::string& clip, bool loop, float volume) = 0;
    virtual void Stop(std::uint32_t channel) = 0;
    virtual void SetMuted(std::uint32_t channel, bool muted) = 0;
    // The channel's source is gone: its sound stops and the device may reuse what it held.
    virtual void Release(std::uint32_t channel) { Stop(channel); }
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void ShowToast(const std::string& text) = 0;
    virtual void RequestStoreReview() = 0;
    virtual void SetScreenNeverSleeps(bool never) = 0;
    virtual bool IsMobile() const = 0;
    virtual bool IsAndroid() const = 0;
    virtual bool IsIos() const = 0;
    virtual bool InternetReachable() const = 0;
    virtual void InitVibration() = 0;
    virtual void Vibrate(int milliseconds) = 0;
};

// Records every request and acts on none: the headless runner's and the tests' platform.
class RecordingServices : public DeviceServices {
public:
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    void RequestStoreReview() override { ++reviewRequests; }
    void SetScreenNeverSleeps(bool never) override { screenNeverSleeps = never; }
    bool IsMobile() const override { return mobile; }
    bool IsAndroid() const override { return mobile && android; }
    bool IsIos() const override { return mobile && !android; }
    bool InternetReachable() const override { return internet; }
    void InitVibration() override { vibrationInitialised = true; }
    void Vibrate(int milliseconds) override {
        // A desktop has no motor; only a (simulated) mobile device records the pulse.
        if (mobile) vibrations.push_back(milliseconds);
    }

    bool mobile = false;
    bool android = true;
    bool internet = false;
    bool screenNeverSleeps = false;
    bool vibrationInitialised = false;
    int reviewRequests = 0;
    std::vector<std::string> urls, toasts;
    std::vector<int> vibrations;
};

class SilentAudio : public AudioDevice {
public:
    void Play(std::uint32_t, const std::string&, bool, float) override {}
    void Stop(std::uint32_t) override {}
    void SetMuted(std::uint32_t, bool) override {}
};

}  // namespace core
