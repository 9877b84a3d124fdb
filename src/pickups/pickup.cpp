#include "pickups/pickup.h"

#include "flow/game_manager.h"
#include "flow/power_table.h"
#include "pickups/arena_scan.h"

void Pickup::Awake() {
    if (ArenaScan::instance) ArenaScan::instance->Register(*this);
}

void Pickup::OnDestroy() {
    if (ArenaScan::instance) ArenaScan::instance->Unregister(*this);
}

float Pickup::Reach() {
    return GameManager::instance ? GameManager::instance->foodPickupDistance : power_table::kReach.normal;
}

void Pickup::GrowIn(float value, float seconds) {
    timerToBeActive = 1.0f;
    engine().tweens().Scale(object(), value + 1.0f, seconds, [this] {
        timerToBeActive = 0.0f;
        GrewIn();
    });
}

core::Routine Pickup::moveAndDisappear(core::ObjectRef target) {
    beingEat = true;
    if (ArenaScan::instance) ArenaScan::instance->Follow(*this);
    lerper = 0.0f;
    lerperTime = 0.3f;
    const core::Vec3 start = object().position();
    engine().tweens().Scale(object(), 0.0f, 0.5f);
    // A head removed meanwhile leaves the pellet heading for where it was last seen.
    core::Vec3 goal = start;
    while (lerper <= 1.0f) {
        lerper += engine().clock().deltaTime / lerperTime;
        if (core::GameObject* head = target.get()) goal = head->position() - core::Vec3(0.0f, 1.0f, 0.0f);
        object().SetPosition(core::Lerp(start, goal, lerper));
        co_await core::EndOfFrame{};
    }
    PulledIn();
    beingEat = false;
    engine().Remove(object());
}
