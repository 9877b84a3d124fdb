#pragma once
// The desktop's answers to the game's device questions: pages open in the browser, toasts show as
// an overlay message, the store review is a log line, and a desktop never vibrates.

#include <string>

#include "core/services.h"
#include "platform/log_sink.h"

namespace platform {

class DesktopServices : public core::DeviceServices {
public:
    explicit DesktopServices(LogSink& log) : log_(log) {}

    void OpenUrl(const std::string& url) override;
    void ShowToast(const std::string& text) override;
    void RequestStoreReview() override;
    void SetScreenNeverSleeps(bool never) override;
    bool IsMobile() const override { return false; }
    bool IsAndroid() const override { return false; }
    bool IsIos() const override { return false; }
    bool InternetReachable() const override;
    void InitVibration() override {}
    void Vibrate(int) override {}

    // The toast on screen at `nowMs` (SDL ticks) and how far through its life it is, if any.
    struct Toast {
        std::string text;
        float age = 0.0f;  // seconds shown so far
        float life = 0.0f;
    };
    bool CurrentToast(std::uint64_t nowMs, Toast& out) const;

    static constexpr float kToastSeconds = 2.5f;

    // Only web and mail addresses are handed to the desktop; anything else is refused and logged.
    static bool IsOpenableUrl(const std::string& url);

private:
    LogSink& log_;
    std::string toast_;
    std::uint64_t toastSince_ = 0;
    bool hasToast_ = false;
};

}  // namespace platform
