#pragma once
// The on-screen joystick: a stick dragged inside a base gives the axes "Horizontal" and "Vertical"
// in -1 ... 1, and a second finger on its touch area while it is held switches sprinting on.
// The widget itself is the touch area; the base and stick are child images.

#include <string_view>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/ui.h"

class SimpleJoystick : public core::Singleton<SimpleJoystick, core::PointerTarget> {
public:
    SimpleJoystick() : Singleton(core::kUpdate) {}

    // The player's snake steers itself: its own brain moves the stick and presses the second finger.
    static inline bool autopilot = false;

    bool isJoyStickPress = false;
    bool isSprint = false;
    void ResetData();

    // Options (scene data).
    bool SnapsToFinger = true;
    bool HideOnRelease = false;
    float movementRange = 80.0f;  // reference pixels the stick travels from the base centre
    core::Image* baseImage = nullptr;   // a child of this widget, anchored at its top-left corner
    core::Image* stickImage = nullptr;  // a child of the base, anchored at its centre

    float GetAxis(std::string_view axis) const;
    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    // Sets both axes (clamped to -1 ... 1) and shows the stick there: keyboard and autopilot.
    void SetAxes(float h, float v);

    // The touch area on the screen, in pixels.
    core::Rect TouchArea() const;

    void OnPointerDown(const core::PointerEvent& e) override;
    void OnDrag(const core::PointerEvent& e) override;
    void OnPointerUp(const core::PointerEvent& e) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static constexpr int kNoFinger = -1000;
    static constexpr int kAutopilotFinger = -1;
    static constexpr int kAutopilotSecondFinger = -2;

    void DragTo(core::Vec2 screen);
    void ShowImages(bool show);
    void PutBaseAt(core::Vec2 local);
    void DriveFromBrain();
    // Screen pixels to reference pixels from the touch area's top-left corner, and back.
    core::Vec2 ToLocal(core::Vec2 screen) const;
    core::Vec2 ToScreen(core::Vec2 local) const;

    core::Vec2 axes_{0.0f};
    core::Vec2 baseRest_{0.0f};
    int dragFinger_ = kNoFinger;
    bool autopilotHolds_ = false;
};
