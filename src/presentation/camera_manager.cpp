/*
 * Glides the camera after the player's snake and widens the view as the snake grows. Start records
 * the base size, and each LateUpdate then moves and zooms by a share of the remaining distance;
 * isOnPower, set from outside, picks the zoom factor.
 */
#include "presentation/camera_manager.h"

#include "flow/power_table.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

void CameraManager::Awake() { Claim(core::Keep::Latest); }

void CameraManager::Start() {
    cam = object().GetComponent<core::Camera>();
    if (cam) startOrtographic = cam->orthographicSize;
}

void CameraManager::LateUpdate() {
    Snake* snake = playerSnake.get();
    // With no snake to follow, the camera stays where it is.
    if (!snake || !cam || !snake->SnakeHead) return;
    const float dt = deltaTime();
    Follow(snake->SnakeHead->object().position(), dt);
    Zoom(snake->referenceScale, dt);
}

void CameraManager::Follow(const core::Vec3& head, float dt) {
    const core::Vec3 current = object().position();
    const core::Vec3 target{head.x, current.y, head.z};
    // A 0.02 s frame covers a tenth of the gap; from 0.2 s on the clamp lands on the target
    // instead of overshooting.
    const float t = core::Clamp01(dt * 5.0f);
    // Component-wise so the height is carried over bit for bit.
    object().SetPosition({current.x + (target.x - current.x) * t, current.y, current.z + (target.z - current.z) * t});
}

void CameraManager::Zoom(float referenceScale, float dt) {
    const auto& zoom = power_table::kZoom;
    // Built on the size kept by Start, not the current one, so the zoom cannot pile up over
    // frames.
    const float target = startOrtographic + (isOnPower ? zoom.powered : zoom.normal) * referenceScale;
    const float t = core::Clamp01(dt);
    cam->orthographicSize += (target - cam->orthographicSize) * t;
}

void CameraManager::EnableEffect() {
    if (auto* fx = object().GetComponent<core::ScreenFlashEffect>(); fx && !fx->enabled()) fx->SetEnabled(true);
}

void CameraManager::DisableEffect() {
    if (auto* fx = object().GetComponent<core::ScreenFlashEffect>(); fx && fx->enabled()) fx->SetEnabled(false);
}

bool CameraManager::effectOn() const {
    const auto* fx = object().GetComponent<core::ScreenFlashEffect>();
    return fx && fx->enabled();
}
