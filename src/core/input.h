#pragma once
// Input as the engine receives it: touches (fingers) in screen pixels, named keys and the pad's
// moves of the button focus, queued by the platform or the automation script and dispatched in
// arrival order during the input phase.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/math.h"

namespace core {

enum class InputType : std::uint8_t { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, FocusMove, FocusPress };

struct InputEvent {
    InputType type;
    int finger = 0;
    Vec2 screen{0.0f};  // pixels, top-left origin; for FocusMove the direction, y down
    std::string key;    // "W", "Left", "Space", ...
};

class Input {
public:
    void Push(InputEvent e) { queue_.push_back(std::move(e)); }
    std::vector<InputEvent> TakeQueue() { return std::exchange(queue_, {}); }
    // What waits for the next input phase, for a replay's recording.
    const std::vector<InputEvent>& queued() const { return queue_; }

    // Fingers currently on the screen; during a TouchUp dispatch the lifted finger still counts.
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    bool FingerDown(int finger) const { return fingers_.count(finger) != 0; }
    Vec2 FingerPosition(int finger) const;
    bool KeyHeld(const std::string& key) const { return keys_.count(key) != 0; }

    // Screen size in pixels; widgets and touches use it.
    Vec2 screenSize{1280.0f, 720.0f};
    // How much larger than the reference scale a physically small screen wants widgets drawn, so
    // its text stays readable; 1 (the desktop) lays every canvas out at the reference scale.
    float layoutZoom = 1.0f;

    // Called by the engine around dispatch.
    void BeginTouch(int finger, Vec2 at) { fingers_[finger] = at; }
    void MoveTouch(int finger, Vec2 at) { fingers_[finger] = at; }
    void EndTouch(int finger) { fingers_.erase(finger); }
    void SetKey(const std::string& key, bool down) {
        if (down) keys_.insert(key);
        else keys_.erase(key);
    }

private:
    std::vector<InputEvent> queue_;
    std::map<int, Vec2> fingers_;
    std::set<std::string> keys_;
};

}  // namespace core
