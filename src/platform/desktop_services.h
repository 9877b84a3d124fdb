#pragma once
// The window's answers to the game's device questions: pages open in the browser (a new tab, in the
// browser build), toasts queue up as an overlay message, the store's review prompt is a small
// rate-us card of the window's own, and a desktop never vibrates.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/ui.h"

namespace platform {

class DesktopServices : public core::DeviceServices {
public:
    DesktopServices() = default;

    void OpenUrl(const std::string& url) override;
    void ShowToast(const std::string& text) override;
    void SetScreenNeverSleeps(bool never) override;
    void SetMatchRunning(bool running) override;
    // Whether the screen saver is held off now: the game asked for a screen that never sleeps and a
    // match is being played. Unknown (nullopt) until either was told.
    std::optional<bool> screenSaverHeld() const { return screenSaverHeld_; }
    // A desktop is not; the browser page is the phone game's own platform: no Quit, and a
    // vibration where the device has a motor.
    bool IsMobile() const override;
    bool IsAndroid() const override { return false; }
    bool IsIos() const override { return false; }
    bool InternetReachable() const override;
    void SetInternetReachable(bool reachable) override { internetAnswer_ = reachable; }
    void InitVibration() override {}
    void Vibrate(int milliseconds) override;
    bool CanFullScreen() const override { return true; }
    bool ReviewWaitsForPlayer() const override { return true; }
    void SetFullScreen(bool on) override {
        if (fullScreenSwitch) fullScreenSwitch(on);
    }
    // The window's switch; the window runner connects it.
    std::function<void(bool)> fullScreenSwitch;

    // The desktop's program that opens pages and files, found on PATH and given the address as its
    // one argument. Its exit status is heard in a later frame: anything but 0 is a failure. (The
    // browser opens every page in a new tab instead.)
    std::string opener = "xdg-open";

    // ---- toasts ----
    // The toast on screen at `nowMs` (SDL ticks) and how far through its life it is, if any. Toasts
    // show one after another, each for kToastSeconds from when the one before it ended.
    struct Toast {
        std::string text;
        float age = 0.0f;  // seconds shown so far
        float life = 0.0f;
    };
    bool CurrentToast(std::uint64_t nowMs, Toast& out) const;
    // The same queue with an explicit clock, for tests.
    void QueueToast(const std::string& text, std::uint64_t nowMs);

    static constexpr float kToastSeconds = 2.0f;  // a phone's short toast

    // ---- the rate-us card ----
    // Where the card's parts lie on a screen of `screen` pixels.
    struct CardLayout {
        core::Rect panel;
        core::Rect stars[5];
        core::Rect notNow;
    };
    static CardLayout LayoutCard(core::Vec2 screen);
    bool cardShown() const { return static_cast<bool>(cardClosed_); }
    // Stars lit by the pointer hovering over them (0: none).
    int cardHoverStars() const { return hoverStars_; }

    // Pointer events of the window reach the card first. True when the card took the event, which
    // then never reaches the game: while the card is up every press is its own (even outside it),
    // and so is the rest of any press it took. A press that began before the card came up ends in
    // the game as usual. `pointer` tells the mouse (-1) from touches (their finger id).
    enum class Pointer : std::uint8_t { Down, Move, Up };
    bool CardPointer(Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen);
    // Escape: "Not now".
    bool CardCancel();

protected:
    bool ShowReviewPrompt(std::function<void()> closed) override;
    void CloseReviewPrompt() override {
        if (cardShown()) CloseCard();
    }

private:
    struct QueuedToast {
        std::string text;
        std::uint64_t startMs;
    };
    // Which part of the card `at` is on: 1-5 a star, 0 "Not now", -1 elsewhere.
    static int CardPart(core::Vec2 at, core::Vec2 screen);
    void CloseCard();
    // Asks once a frame whether the opener started for `url` has ended, and how.
    void WatchOpener(int child, std::string url);
    void HoldScreenSaver();

    std::deque<QueuedToast> toasts_;
    std::function<void()> cardClosed_;  // set while the card is up
    std::vector<std::int64_t> cardPointers_;  // presses the card took that have not ended
    int pressedPart_ = -1;
    std::int64_t pressedPointer_ = 0;
    int hoverStars_ = 0;
    bool neverSleeps_ = false;
    bool matchRunning_ = false;
    std::optional<bool> screenSaverHeld_;  // SDL holds it off from the start; the first call sets it
    std::optional<bool> internetAnswer_;   // a replay's, in place of the interfaces
};

}  // namespace platform
