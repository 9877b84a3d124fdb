#pragma once
// The main camera's follow and zoom, and the sprint's full-screen effect switch.

#include "core/engine.h"

class CameraManager : public core::Component {
public:
    CameraManager() : core::Component(core::kLateUpdate) {}

    bool isOnPower = false;  // the Visibility power's wide zoom
    void EnableEffect();
    void DisableEffect();
};
