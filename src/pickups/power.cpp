#include "pickups/power.h"

#include <array>

#include "flow/power_table.h"
#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/power_manager.h"

const std::string& Power::NameOf(powerType kind) {
    namespace pt = power_table;
    static const std::array<std::string, 5> names{std::string(pt::kCoin), std::string(pt::kVisibility),
                                                  std::string(pt::kMagnet), std::string(pt::kFiveX),
                                                  std::string(pt::kAccelarator)};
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
    moveAndDisappear(head);
}

void Power::PulledIn() {
    if (!isDeathPower && PowerManager::instance) PowerManager::instance->SpawnPower(1.0f);
}
