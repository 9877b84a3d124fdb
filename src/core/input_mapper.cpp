/*
 * Turns touches, mouse buttons, keys and pad controls into one stream of events pushed on input_.
 * Whatever acts as a finger goes through Down, Move and Up, which keep down_ as the record of
 * fingers on the screen and pair each press with its release. Mouse, keys and pad press under
 * constant finger numbers, the keys and pad at a point AreaPoint picks in the joystick's area.
 * Their direction then reaches the joystick through ApplyKeyAxes, not through finger moves.
 */
#include "core/input_mapper.h"

namespace core {

namespace {
// Which axis direction a key drives: 0 left, 1 right, 2 up, 3 down; -1 none.
int AxisOf(const std::string& key) {
    if (key == "A" || key == "Left") return 0;
    if (key == "D" || key == "Right") return 1;
    if (key == "W" || key == "Up") return 2;
    if (key == "S" || key == "Down") return 3;
    return -1;
}
bool IsSprintKey(const std::string& key) { return key == "Space" || key == "Shift"; }
}  // namespace

// A finger already down is left as it is, so a repeated press pushes no second TouchDown.
void InputMapper::Down(int finger, Vec2 at) {
    if (down_.count(finger)) return;
    down_[finger] = at;
    input_.Push(InputEvent{InputType::TouchDown, finger, at, {}});
}

// Moves of a finger that is not down are dropped, so a mouse moving with no button held pushes
// nothing.
void InputMapper::Move(int finger, Vec2 at) {
    auto it = down_.find(finger);
    if (it == down_.end()) return;
    it->second = at;
    input_.Push(InputEvent{InputType::TouchMove, finger, at, {}});
}

// The erase doubles as the test, so a release without a press pushes nothing. `at` is a copy,
// which lets callers pass down_[finger] although that entry goes here.
void InputMapper::Up(int finger, Vec2 at) {
    if (!down_.erase(finger)) return;
    input_.Push(InputEvent{InputType::TouchUp, finger, at, {}});
}

std::optional<Vec2> InputMapper::AreaPoint(std::optional<Vec2> preferred) const {
    if (!joystick_.touchArea) return std::nullopt;
    const std::optional<Rect> area = joystick_.touchArea();
    if (!area) return std::nullopt;
    if (preferred && area->Contains(*preferred)) return preferred;
    // With no usable preferred point the centre serves: an area at (100, 400) sized 200 by 100
    // gives (200, 450).
    return Vec2{area->x + area->w * 0.5f, area->y + area->h * 0.5f};
}

void InputMapper::TouchDown(std::int64_t id, Vec2 at) {
    if (touchFingers_.count(id)) return;
    // Each press takes a new number, so an id that comes back after its release is a different
    // finger to the rest of the engine.
    const int finger = nextTouchFinger_++;
    touchFingers_[id] = finger;
    Down(finger, at);
}

void InputMapper::TouchMove(std::int64_t id, Vec2 at) {
    if (auto it = touchFingers_.find(id); it != touchFingers_.end()) Move(it->second, at);
}

void InputMapper::TouchUp(std::int64_t id, Vec2 at) {
    auto it = touchFingers_.find(id);
    if (it == touchFingers_.end()) return;
    Up(it->second, at);
    touchFingers_.erase(it);
}

void InputMapper::MouseDown(MouseButton button, Vec2 at) {
    mouse_ = at;
    if (button == MouseButton::Left) {
        Down(kMouseFinger, at);
    } else if (button == MouseButton::Right && down_.count(kMouseFinger)) {
        // The right button adds a second finger only while the left one holds the first; a cursor
        // outside the area presses at its centre instead.
        if (const auto p = AreaPoint(at)) Down(kMouseSecondFinger, *p);
    }
}

void InputMapper::MouseMove(Vec2 at) {
    mouse_ = at;
    Move(kMouseFinger, at);
}

void InputMapper::MouseUp(MouseButton button, Vec2 at) {
    mouse_ = at;
    // MouseMove never moves the second finger, so it lifts where it was pressed. The count comes
    // first because down_[] would insert a missing finger, and Up would then report a release that
    // had no press.
    if (button == MouseButton::Left) Up(kMouseFinger, at);
    else if (button == MouseButton::Right) Up(kMouseSecondFinger, down_.count(kMouseSecondFinger) ? down_[kMouseSecondFinger] : at);
}

Vec2 InputMapper::KeyAxes() const {
    // Opposite keys cancel to 0, and up is positive here. W with D gives (1, 1), scaled below to
    // about (0.71, 0.71).
    const auto held = [&](int i) { return axisKeys_[i] > 0 ? 1.0f : 0.0f; };
    Vec2 axes{held(1) - held(0), held(2) - held(3)};
    // Diagonals are as fast as straight lines, as a stick pushed to its rim would be.
    const float len = glm::length(axes);
    return len > 1.0f ? axes / len : axes;
}

bool InputMapper::Steering() const {
    for (const auto& [finger, at] : down_) {
        // The second fingers only signal a sprint, so on their own they do not count as steering.
        if (finger != kKeySecondFinger && finger != kMouseSecondFinger && finger != kPadSecondFinger) return true;
    }
    return false;
}

void InputMapper::KeyDown(const std::string& key) {
    input_.Push(InputEvent{InputType::KeyDown, 0, {}, key});
    if (const int axis = AxisOf(key); axis >= 0) {
        // A count, not a flag: with A and Left both down it is 2, and releasing one still steers
        // left. Each KeyDown therefore needs its own KeyUp.
        ++axisKeys_[axis];
        // The keys press a finger of their own only when no other finger is down.
        if (down_.empty()) {
            if (const auto p = AreaPoint(std::nullopt)) Down(kKeyFinger, *p);
        }
        ApplyKeyAxes();
    } else if (IsSprintKey(key)) {
        SprintDown(sprintKeys_, kKeySecondFinger);
    }
}

void InputMapper::KeyUp(const std::string& key) {
    input_.Push(InputEvent{InputType::KeyUp, 0, {}, key});
    if (const int axis = AxisOf(key); axis >= 0) {
        if (axisKeys_[axis] > 0) --axisKeys_[axis];
        const bool anyHeld = axisKeys_[0] + axisKeys_[1] + axisKeys_[2] + axisKeys_[3] > 0;
        if (!anyHeld && down_.count(kKeyFinger)) {
            Up(kKeyFinger, down_[kKeyFinger]);
        } else {
            ApplyKeyAxes();
        }
    } else if (IsSprintKey(key)) {
        SprintUp(sprintKeys_, kKeySecondFinger);
    }
}

void InputMapper::PadStick(Vec2 axes) {
    const float length = glm::length(axes);
    // Inside the dead zone the stick counts as released: its axes are zeroed and its fingers lift.
    if (length < kPadDeadZone) {
        padAxes_ = Vec2{0.0f};
        if (down_.count(kPadFinger)) {
            // Both of the pad's fingers lift, the second first, as a hand leaving the stick would.
            if (down_.count(kPadSecondFinger)) Up(kPadSecondFinger, down_[kPadSecondFinger]);
            Up(kPadFinger, down_[kPadFinger]);
        }
        return;
    }
    padAxes_ = length > 1.0f ? axes / length : axes;
    if (!down_.count(kPadFinger)) {
        // Another device steers already, or there is no joystick to steer.
        if (!down_.empty()) return;
        const auto p = AreaPoint(std::nullopt);
        if (!p) return;
        Down(kPadFinger, *p);
        // A sprint button held before the stick moved counts from the moment it steers.
        if (padSprints_ > 0) Down(kPadSecondFinger, *p);
    }
    ApplyKeyAxes();
}

void InputMapper::PadSprintDown() { SprintDown(padSprints_, kPadSecondFinger); }

void InputMapper::PadSprintUp() { SprintUp(padSprints_, kPadSecondFinger); }

// A sprint control pressed while steering puts a second finger on the joystick, as a player's
// would; `held` counts the controls of one device that are down, so the finger lifts with the last.
void InputMapper::SprintDown(int& held, int finger) {
    // Only the step from 0 to 1 presses the finger, but the count rises even when nothing steers;
    // PadStick reads padSprints_ later for that case.
    if (++held != 1 || !Steering()) return;
    // Steering() has just returned true, so down_ is not empty here.
    if (const auto p = AreaPoint(down_.begin()->second)) Down(finger, *p);
}

void InputMapper::SprintUp(int& held, int finger) {
    // Stopping at zero keeps a stray release from making the count negative, which would stop the
    // next press from reaching 1.
    if (held > 0) --held;
    if (held == 0 && down_.count(finger)) Up(finger, down_[finger]);
}

void InputMapper::PadDown(PadButton button) {
    const auto focus = [this](Vec2 direction) {
        InputEvent e{InputType::FocusMove};
        e.screen = direction;
        input_.Push(e);
    };
    switch (button) {
        case PadButton::A:
            // In play A is a sprint button; where there is no joystick it presses the focused button.
            if (padSteering() || AreaPoint(std::nullopt)) {
                // Remembers what this press of A meant, so PadUp ends the sprint even if the
                // joystick has gone by then.
                padASprints_ = true;
                PadSprintDown();
            } else {
                input_.Push(InputEvent{InputType::FocusPress});
            }
            break;
        case PadButton::B:
            // The held flag lets repeated downs push a single KeyDown, and PadUp pushes the
            // matching KeyUp only while it is set.
            if (!padBHeld_) input_.Push(InputEvent{InputType::KeyDown, 0, {}, "Escape"});
            padBHeld_ = true;
            break;
        case PadButton::Sprint: PadSprintDown(); break;
        // Focus directions have y down, as on the screen, the reverse of KeyAxes.
        case PadButton::Up: focus({0.0f, -1.0f}); break;
        case PadButton::Down: focus({0.0f, 1.0f}); break;
        case PadButton::Left: focus({-1.0f, 0.0f}); break;
        case PadButton::Right: focus({1.0f, 0.0f}); break;
        case PadButton::Start:
            if (!padStartHeld_) input_.Push(InputEvent{InputType::KeyDown, 0, {}, kPadStartKey});
            padStartHeld_ = true;
            break;
    }
}

void InputMapper::PadUp(PadButton button) {
    if (button == PadButton::A && padASprints_) {
        padASprints_ = false;
        PadSprintUp();
    } else if (button == PadButton::Sprint) {
        PadSprintUp();
    } else if (button == PadButton::Start && padStartHeld_) {
        padStartHeld_ = false;
        input_.Push(InputEvent{InputType::KeyUp, 0, {}, kPadStartKey});
    } else if (button == PadButton::B && padBHeld_) {
        padBHeld_ = false;
        input_.Push(InputEvent{InputType::KeyUp, 0, {}, "Escape"});
    }
}

void InputMapper::PadLost() {
    padSprints_ = 0;
    padASprints_ = false;
    // Lifted here because PadStick lifts the second finger only when the pad's first finger is
    // down too.
    if (down_.count(kPadSecondFinger)) Up(kPadSecondFinger, down_[kPadSecondFinger]);
    PadStick(Vec2{0.0f});
    PadUp(PadButton::B);
    PadUp(PadButton::Start);
}

void InputMapper::ApplyKeyAxes() {
    if (!joystick_.setAxes) return;
    // Keys come before the pad when both steer; when neither does, the joystick's axes are left
    // alone.
    if (keysSteering()) {
        const Vec2 a = KeyAxes();
        joystick_.setAxes(a.x, a.y);
    } else if (padSteering()) {
        joystick_.setAxes(padAxes_.x, padAxes_.y);
    }
}

}  // namespace core
