/*
 * Turns touches into two axes from -1 to 1 and a sprint flag, and moves the base and stick images
 * to match. The pointer handlers pick one finger to steer and pass its screen position to DragTo,
 * which works in local units and ends in SetAxes, where the axes and the stick image change
 * together. With autopilot on, Update sends made-up touches through the same handlers but sets the
 * axes straight from the AI's direction. Start must run before the first release, because it
 * records where the base returns to.
 */
#include "snakes/simple_joystick.h"

#include <algorithm>

#include "bots/ai.h"
#include "core/ui_layout.h"
#include "snakes/snake.h"

namespace {
const char* Word(bool b) { return b ? "True" : "False"; }
}  // namespace

void SimpleJoystick::Awake() { Claim(core::Keep::Latest); }

void SimpleJoystick::Start() {
    // Read before any touch moves the base, since PutBaseAt overwrites this same offset.
    if (baseImage) baseRest_ = baseImage->offset;
    if (HideOnRelease) ShowImages(false);
}

float SimpleJoystick::GetAxis(std::string_view axis) const {
    if (axis == "Horizontal") return axes_.x;
    if (axis == "Vertical") return axes_.y;
    return 0.0f;
}

void SimpleJoystick::SetAxes(float h, float v) {
    // Each axis is clamped alone, so (1, 1) passes with a length above 1; DragTo and
    // DriveFromBrain keep to the unit circle themselves.
    axes_ = {std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f)};
    // Screen y grows downward, the Vertical axis upward.
    if (stickImage) stickImage->offset = core::Vec2(axes_.x, -axes_.y) * movementRange;
}

void SimpleJoystick::ResetData() {
    isJoyStickPress = false;
    isSprint = false;
    if (HideOnRelease) ShowImages(false);
}

void SimpleJoystick::ShowImages(bool show) {
    if (baseImage) baseImage->object().SetActive(show);
    if (stickImage) stickImage->object().SetActive(show);
}

void SimpleJoystick::PutBaseAt(core::Vec2 local) {
    if (baseImage) baseImage->offset = local;
}

core::Rect SimpleJoystick::TouchArea() const { return core::WidgetRect(*this, engine().input().screenSize); }

core::Vec2 SimpleJoystick::ToLocal(core::Vec2 screen) const {
    const core::Vec2 size = engine().input().screenSize;
    const core::Rect area = core::WidgetRect(*this, size);
    const core::Canvas* canvas = core::CanvasOf(*this);
    const float k = canvas ? core::CanvasScale(*canvas, size) : 1.0f;
    // With the area at (100, 50) and a scale of 2, screen point (300, 250) becomes local (100,
    // 100); ToScreen reverses this.
    return (screen - core::Vec2(area.x, area.y)) / k;
}

core::Vec2 SimpleJoystick::ToScreen(core::Vec2 local) const {
    const core::Vec2 size = engine().input().screenSize;
    const core::Rect area = core::WidgetRect(*this, size);
    const core::Canvas* canvas = core::CanvasOf(*this);
    const float k = canvas ? core::CanvasScale(*canvas, size) : 1.0f;
    return core::Vec2(area.x, area.y) + local * k;
}

void SimpleJoystick::DragTo(core::Vec2 screen) {
    const core::Vec2 centre = baseImage ? baseImage->offset : baseRest_;
    core::Vec2 offset = ToLocal(screen) - centre;
    const float length = glm::length(offset);
    // Shortens the offset but keeps its direction: with a range of 50, a drag of (60, 80) has
    // length 100 and becomes (30, 40), giving axes (0.6, -0.8).
    if (length > movementRange && length > 0.0f) offset *= movementRange / length;
    if (movementRange <= 0.0f) offset = core::Vec2(0.0f);
    const core::Vec2 axes = movementRange > 0.0f ? offset / movementRange : core::Vec2(0.0f);
    SetAxes(axes.x, 0.0f - axes.y);  // screen y grows downward; no negative zero in the dump
}

void SimpleJoystick::OnPointerDown(const core::PointerEvent& e) {
    const int n = e.touchCount;
    if (!isJoyStickPress) {
        if (!SnapsToFinger) {
            if (dragFinger_ == kNoFinger) dragFinger_ = e.fingerId;
            if (dragFinger_ == e.fingerId) DragTo(e.screen);
        } else if (n == 1) {
            // Only a lone finger starts a press here; the base jumps under it, so the axes start
            // from zero.
            isJoyStickPress = true;
            dragFinger_ = e.fingerId;
            PutBaseAt(ToLocal(e.screen));
            SetAxes(0.0f, 0.0f);
        }
        if (HideOnRelease) ShowImages(true);
        return;
    }
    if (n > 0) {
        engine().log().Line(std::string("JoystickPress FingerDown ") + Word(isJoyStickPress));
        if (n == 2) isSprint = true;
    }
}

void SimpleJoystick::OnDrag(const core::PointerEvent& e) {
    // The stick follows one finger; when that one has lifted, the next joystick finger that moves takes over.
    if (dragFinger_ == kNoFinger) dragFinger_ = e.fingerId;
    if (dragFinger_ == e.fingerId) DragTo(e.screen);
}

void SimpleJoystick::OnPointerUp(const core::PointerEvent& e) {
    // The count still includes the finger being lifted, so 1 means the last one is leaving.
    const int n = e.touchCount;
    if (e.fingerId == dragFinger_) dragFinger_ = kNoFinger;
    if (n < 1) {
        engine().log().Line(std::string("FingerUp ") + Word(isJoyStickPress));
        if (HideOnRelease) {
            isSprint = false;
            ShowImages(false);
        }
        return;
    }
    if (n == 1) {
        isJoyStickPress = false;
        engine().log().Line(std::string("JoystickPress ") + Word(isJoyStickPress));
        PutBaseAt(baseRest_);
        SetAxes(0.0f, 0.0f);
        if (HideOnRelease) {
            isSprint = false;
            ShowImages(false);
        }
    }
    // One of two fingers left: the sprint ends, while the press and the axes stay as they are.
    if (n == 2) isSprint = false;
}

void SimpleJoystick::Update() {
    if (autopilot) {
        DriveFromBrain();
        return;
    }
    if (autopilotHolds_) {
        autopilotHolds_ = false;
        // The second finger lifts first, with a count of 2, so that the last call, with 1, ends
        // the press and centres the stick.
        if (isSprint) OnPointerUp({kAutopilotSecondFinger, ToScreen(baseRest_), 2});
        OnPointerUp({kAutopilotFinger, ToScreen(baseRest_), 1});
    }
}

// The autopilot plays the same touches a player would: one finger holds the stick, a second one
// presses and lifts for the sprint.
void SimpleJoystick::DriveFromBrain() {
    Snake* snake = Snake::player.live();
    if (!snake || !snake->aiModule || !snake->object().activeInHierarchy() || snake->dieing) return;
    const AI& brain = *snake->aiModule;
    if (!isJoyStickPress) {
        OnPointerDown({kAutopilotFinger, ToScreen(baseRest_), 1});
        autopilotHolds_ = true;
    }
    const core::Vec2 flat{brain.direction.x, brain.direction.z};
    // A direction near zero keeps the previous axes, as normalizing a zero vector would give NaN.
    if (glm::dot(flat, flat) >= core::kZeroDirectionSq) {
        const core::Vec2 unit = glm::normalize(flat);
        SetAxes(unit.x, unit.y);
    }
    // While the press is held, a count of 2 flips isSprint, so nothing more is sent until
    // brain.sprint changes.
    if (brain.sprint && !isSprint) OnPointerDown({kAutopilotSecondFinger, ToScreen(baseRest_), 2});
    else if (!brain.sprint && isSprint) OnPointerUp({kAutopilotSecondFinger, ToScreen(baseRest_), 2});
}
