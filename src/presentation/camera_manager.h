#pragma once
// The main camera's follow and zoom, and the sprint's full-screen effect switch.

#include "core/engine.h"
#include "core/singleton.h"

class Snake;

class CameraManager : public core::Singleton<CameraManager> {
public:
    CameraManager() : Singleton(core::kLateUpdate) {}

    // The snake to follow and whose size sets the zoom; written by the population on every spawn.
    core::Ref<Snake> playerSnake;
    core::Camera* cam = nullptr;
    float startOrtographic = 0.0f;  // the camera's size before the first frame, base of every zoom
    bool isOnPower = false;         // the Visibility power's wide zoom

    // Cheap idempotent toggles: the player's snake calls one of them every frame.
    void EnableEffect();
    void DisableEffect();
    bool effectOn() const;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Follow(const core::Vec3& head, float dt);
    void Zoom(float referenceScale, float dt);
};
