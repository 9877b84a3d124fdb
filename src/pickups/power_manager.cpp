#include "pickups/power_manager.h"

#include "pickups/arena_bounds.h"
#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/pickup_looks.h"

// Copied when the field is created rather than at its first frame: match start may lay out the
// field in the same frame, before this component's first frame.
void PowerManager::Awake() {
    Claim(core::Keep::Latest);
    if (ArenaBounds::owner) spawnRange = ArenaBounds::owner->ArenaRadius();
}

void PowerManager::OnDestroy() {
    // The field's tweens and routines go with its object; the scan must forget its power-ups.
    powers_.ForgetAll([](Power& pickup) {
        if (ArenaScan::instance) ArenaScan::instance->Unregister(pickup);
    });
}

void PowerManager::SpawnAllPowers() {
    for (int i = 0; i < PowerQuantity; ++i) SpawnPower(engine().random().Range(staticPowerMinSize, staticPowerMaxSize));
}

Power& PowerManager::Clone(std::size_t index, core::Vec3 position, float power) {
    const PowerTemplate& kind = powers[index];
    // The numbers of what a power-up once was beyond its picture: its object and its Power
    // component (its part takes the sprite's and the other).
    Power& p = powers_.Make(1, kind.startScale);
    p._powersType = kind.kind;
    powers_.Move(p, position);
    if (ArenaScan::instance) ArenaScan::instance->Register(p, *this);
    if (powerLooks) {
        powerLooks->Join(p);
        p.spriteRenderer.SetSprite(kind.sprite);
        powerLooks->Show(p, true, false);
    }
    powers_.GrowIn(p, power, 0.25f);
    return p;
}

void PowerManager::SpawnPower(float power) {
    if (powers.empty()) return;
    const auto k = static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(powers.size())));
    Power& p = Clone(k, core::Vec3(0.0f), power);
    const core::Vec3 u = engine().random().OnUnitSphere();
    powers_.Move(p, core::Vec3(u.x * spawnRange, 0.0f, u.z * spawnRange));
}

void PowerManager::SpawnPowerFix(float power, core::Vec3 spawningPosition) {
    if (powers.size() < 2) return;  // refused at load; a hand-built field without entry 1 drops nothing
    Power& p = Clone(1, spawningPosition, power);
    p.isDeathPower = true;
    if (ArenaScan::instance) ArenaScan::instance->KeepBusy(p);
}

void PowerManager::Expire(Power& pickup) {
    if (pickup.timerToDestroy >= 0.0f) {
        pickup.timerToDestroy -= engine().clock().deltaTime;
        if (pickup.timerToDestroy <= 0.0f) pickup.destruction = true;
    }
    if (!pickup.destruction || pickup.shrinking_) return;
    pickup.shrinking_ = true;
    if (pickup.spriteRenderer) powerLooks->Follow(pickup);
    // Nothing reads an expired power-up again, so it leaves the field instead of lingering hidden
    // for the rest of the session.
    Power* p = &pickup;
    powers_.Fade(pickup, 0.3f, [this, p] {
        p->destruction = false;
        Remove(*p);
    });
}

void PowerManager::Scan(Power& pickup, ArenaScan& scan) {
    if (pickup.isDeathPower) Expire(pickup);
    if (pickup.timerToBeActive > 0.0f || pickup.beingEat) return;
    core::GameObject* head = scan.FirstHeadWithin(pickup.position(), PickupReach());
    if (!head) return;
    if (auto* eater = head->root().GetComponent<IPowerCounter>()) eater->PowerCount(Power::NameOf(pickup._powersType));
    scan.Follow(pickup);
    powers_.moveAndDisappear(pickup, head, [this](Power& p) {
        PulledIn(p);
        p.beingEat = false;
        Remove(p);
    });
    if (pickup.spriteRenderer) powerLooks->Follow(pickup);
}

void PowerManager::PulledIn(Power& pickup) {
    if (!pickup.isDeathPower) SpawnPower(1.0f);
}

void PowerManager::Remove(Power& pickup) {
    if (!pickup.live()) return;
    if (ArenaScan::instance) ArenaScan::instance->Unregister(pickup);
    if (pickup.spriteRenderer) powerLooks->Leave(pickup);
    powers_.Free(pickup);
}
