/*
 * Runs a power's countdown in the fill of its bar, with no separate timer. OnEnable fills the bar,
 * Update drains it by the frame's share of the duration, and EndEffect puts the normal value back
 * once it is empty.
 */
#include "presentation/power_progress.h"

#include "flow/game_manager.h"
#include "flow/power_table.h"
#include "flow/the_game_controller.h"
#include "presentation/camera_manager.h"
#include "snakes/snake.h"

float PowerProgress::Duration(powers kind) {
    switch (kind) {
        case powers::magnet: return TheGameController::GetMagnetTime();
        case powers::visibility: return TheGameController::GetVisibilityTime();
        case powers::fiveX: return TheGameController::GetFiveXTime();
        case powers::accelarator: return TheGameController::GetAccelarationTime();
    }
    // Reached only by a value outside the enum; zero makes Update empty the bar at once.
    return 0.0f;
}

// Every activation starts from a full bar, whatever the last one left.
void PowerProgress::OnEnable() {
    if (_Progress) _Progress->SetFillAmount(1.0f);
}

void PowerProgress::Update() {
    if (!_Progress) return;
    const float duration = Duration(pwr);
    // A missing or zero duration empties the bar at once; dividing by it would make the fill NaN
    // whenever game time stands still, and the bar would never end.
    const float left = duration > 0.0f ? _Progress->fillAmount() - deltaTime() / duration : 0.0f;
    // With a duration of 10 s, a 0.02 s frame takes 0.002 off the fill.
    _Progress->SetFillAmount(left);
    if (_Progress->fillAmount() <= 0.0f) EndEffect();
}

void PowerProgress::EndEffect() {
    GameManager* gm = GameManager::instance;
    // The bar stays empty and enabled here, so Update tries again next frame.
    if (!gm) return;
    switch (pwr) {
        case powers::magnet:
            gm->foodPickupDistance = power_table::kReach.normal;
            core::SetActive(gm->_magnetPowerProgress, false);
            break;
        case powers::visibility:
            core::SetActive(gm->_visibilityPowerProgress, false);
            if (core::Camera* cam = engine().mainCamera()) {
                // Only the flag changes; CameraManager then eases back to the normal zoom.
                if (auto* cm = cam->object().GetComponent<CameraManager>()) cm->isOnPower = false;
            }
            break;
        case powers::fiveX:
            core::SetActive(gm->_fiveXPowerProgress, false);
            gm->fiveXPowerValue = power_table::kScoreFactor.normal;
            break;
        case powers::accelarator:
            core::SetActive(gm->_accelarationPowerProgress, false);
            // The snake may already be gone, and then there is no speed to restore.
            if (core::GameObject* snake = gm->playerSnake.get()) {
                if (auto* s = snake->GetComponent<Snake>()) s->speed = power_table::kSpeed.normal;
            }
            break;
    }
}
