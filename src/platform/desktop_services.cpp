/*
 * Shows toasts one after another, runs a rate-us card by pointer and holds off the screen saver
 * during a match. Toasts wait in a queue of start times, which are compared with the time passed
 * in. The card takes its callback in ShowReviewPrompt; a press and release on the same part, or
 * CardCancel, ends it through CloseCard, which reports the closing and calls back.
 */
#include "platform/desktop_services.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::uint64_t kToastMs = static_cast<std::uint64_t>(DesktopServices::kToastSeconds * 1000.0f);
constexpr int kNotNow = 0;
constexpr int kNowhere = -1;

}  // namespace

// ---- toasts ----

void DesktopServices::ShowToast(const std::string& text) { QueueToast(text, SDL_GetTicks64()); }

void DesktopServices::QueueToast(const std::string& text, std::uint64_t nowMs) {
    journal_.toasts.push_back(text);
    while (!toasts_.empty() && toasts_.front().startMs + kToastMs <= nowMs) toasts_.pop_front();
    // A toast starts when the last one queued ends, or at once if that is past: two queued at 0
    // start at 0 and kToastMs.
    const std::uint64_t start = toasts_.empty() ? nowMs : std::max(nowMs, toasts_.back().startMs + kToastMs);
    toasts_.push_back({text, start});
}

bool DesktopServices::CurrentToast(std::uint64_t nowMs, Toast& out) const {
    for (const QueuedToast& t : toasts_) {
        // Start times ascend, so once one lies ahead no later toast can be due.
        if (nowMs < t.startMs) return false;
        if (nowMs < t.startMs + kToastMs) {
            out = Toast{t.text, static_cast<float>(nowMs - t.startMs) / 1000.0f, kToastSeconds};
            return true;
        }
    }
    return false;
}

// ---- the rate-us card ----

DesktopServices::CardLayout DesktopServices::LayoutCard(core::Vec2 screen) {
    // The smaller ratio keeps the card's proportions and fits it on screen: 1920 x 1080 gives 1.5
    // and a 720 x 390 panel at (600, 345).
    const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    CardLayout l;
    const float w = 480.0f * k, h = 260.0f * k;
    l.panel = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    const float star = 56.0f * k, gap = 14.0f * k;
    const float rowX = l.panel.x + (w - (5.0f * star + 4.0f * gap)) * 0.5f;
    for (int i = 0; i < 5; ++i) {
        l.stars[i] = {rowX + static_cast<float>(i) * (star + gap), l.panel.y + 104.0f * k, star, star};
    }
    const float bw = 170.0f * k, bh = 46.0f * k;
    l.notNow = {l.panel.x + (w - bw) * 0.5f, l.panel.y + h - bh - 22.0f * k, bw, bh};
    return l;
}

int DesktopServices::CardPart(core::Vec2 at, core::Vec2 screen) {
    const CardLayout l = LayoutCard(screen);
    for (int i = 0; i < 5; ++i) {
        if (l.stars[i].Contains(at)) return i + 1;
    }
    return l.notNow.Contains(at) ? kNotNow : kNowhere;
}

bool DesktopServices::ShowReviewPrompt(std::function<void()> closed) {
    // One card at a time: a launch while one is up gets no prompt, as a store's quota would have it.
    if (cardShown()) return false;
    cardClosed_ = std::move(closed);
    hoverStars_ = 0;
    return true;
}

bool DesktopServices::CardPointer(Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen) {
    // Pointers that went down on the card stay listed after it closes, so their later moves and
    // release are still reported as taken.
    const auto taken = std::find(cardPointers_.begin(), cardPointers_.end(), pointer);
    switch (kind) {
        case Pointer::Down:
            if (!cardShown()) return false;
            if (taken == cardPointers_.end()) cardPointers_.push_back(pointer);
            // The first pointer to land on a star or the button owns the press; one that misses
            // leaves it open for the next.
            if (pressedPart_ == kNowhere) {
                pressedPart_ = CardPart(at, screen);
                pressedPointer_ = pointer;
            }
            return true;
        case Pointer::Move:
            if (cardShown()) {
                const int part = CardPart(at, screen);
                hoverStars_ = part > 0 ? part : 0;
            }
            return taken != cardPointers_.end();
        case Pointer::Up: {
            if (taken == cardPointers_.end()) return false;
            cardPointers_.erase(taken);
            if (pointer != pressedPointer_) return true;
            // Sliding off before the release cancels the press. Two misses would also compare
            // equal, hence the test for kNowhere.
            const int pressed = std::exchange(pressedPart_, kNowhere);
            // A star rates and "Not now" declines; either way the store keeps the answer to itself.
            if (cardShown() && pressed != kNowhere && CardPart(at, screen) == pressed) CloseCard();
            return true;
        }
    }
    return false;
}

bool DesktopServices::CardCancel() {
    if (!cardShown()) return false;
    CloseCard();
    return true;
}

void DesktopServices::CloseCard() {
    Heard({core::DeviceAnswer::Kind::ReviewClosed, {}, {}});
    // The callback is moved out and the state reset before the call, so a callback that opens a
    // new prompt does not have it overwritten.
    const std::function<void()> closed = std::exchange(cardClosed_, {});
    hoverStars_ = 0;
    pressedPart_ = kNowhere;
    if (closed) closed();
}

// ---- the rest ----

void DesktopServices::SetScreenNeverSleeps(bool never) {
    neverSleeps_ = never;
    HoldScreenSaver();
}

void DesktopServices::SetMatchRunning(bool running) {
    matchRunning_ = running;
    HoldScreenSaver();
}

void DesktopServices::HoldScreenSaver() {
    // Both wishes must hold, and SDL is called only when the result changes.
    const bool hold = neverSleeps_ && matchRunning_;
    if (screenSaverHeld_ == hold) return;
    screenSaverHeld_ = hold;
    if (hold) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace platform
