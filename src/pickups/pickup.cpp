#include "pickups/pickup.h"

#include "flow/game_manager.h"
#include "flow/power_table.h"
#include "pickups/arena_scan.h"

float PickupReach() {
    return GameManager::instance ? GameManager::instance->foodPickupDistance : power_table::kReach.normal;
}

void Pickup::Awake() {
    if (ArenaScan::instance) ArenaScan::instance->Register(*this);
}

void Pickup::OnDestroy() {
    if (ArenaScan::instance) ArenaScan::instance->Unregister(*this);
}

void Pickup::GrowIn(float value, float seconds) {
    timerToBeActive = 1.0f;
    engine().tweens().Scale(object(), value + 1.0f, seconds, [this] { timerToBeActive = 0.0f; });
}

void Pickup::moveAndDisappear(core::ObjectRef target) {
    beingEat = true;
    if (ArenaScan::instance) ArenaScan::instance->Follow(*this);
    lerper = 0.0f;
    lerperTime = 0.3f;
    const core::Vec3 start = object().position();
    engine().tweens().Scale(object(), 0.0f, 0.5f);
    // Removing the object stops the flight with it.
    StartRoutine(PullIn(
        engine().clock(), target, start, lerper, lerperTime, [this](const core::Vec3& p) { object().SetPosition(p); },
        [] { return true; },
        [this] {
            PulledIn();
            beingEat = false;
            engine().Remove(object());
        }));
}
