#include "pickups/power.h"

#include <array>

#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/power_manager.h"

const std::string& Power::NameOf(powerType kind) {
    static const std::array<std::string, 5> names{"Coin", "Visibility", "Magnet", "5x", "Accelarator"};
    return names[static_cast<std::size_t>(kind)];
}

void Power::SetSize(float value) { GrowIn(value, 0.25f); }

void Power::Expire() {
    if (timerToDestroy >= 0.0f) {
        timerToDestroy -= deltaTime();
        if (timerToDestroy <= 0.0f) destruction = true;
    }
    if (!destruction || shrinking_) return;
    shrinking_ = true;
    // Nothing reads an expired power-up again, so it goes from the scene instead of lingering
    // switched off for the rest of the session.
    engine().tweens().Scale(object(), 0.0f, 0.3f, [this] {
        destruction = false;
        object().SetActive(false);
        engine().Remove(object());
    });
}

void Power::Scan(ArenaScan& scan) {
    if (isDeathPower) Expire();
    if (timerToBeActive > 0.0f || beingEat) return;
    core::GameObject* head = scan.FirstHeadWithin(object().position(), Reach());
    if (!head) return;
    if (auto* eater = head->root().GetComponent<IPowerCounter>()) eater->PowerCount(NameOf(_powersType));
    StartRoutine(moveAndDisappear(head));
}

void Power::PulledIn() {
    if (!isDeathPower && PowerManager::instance) PowerManager::instance->SpawnPower(1.0f);
}
