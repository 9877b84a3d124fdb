#include "pickups/power_manager.h"

#include "pickups/arena_bounds.h"
#include "pickups/power.h"

// Copied when the field is created rather than at its first frame: match start may lay out the
// field in the same frame, before this component's first frame.
void PowerManager::Awake() {
    Claim(core::Keep::Latest);
    if (ArenaBounds::owner) spawnRange = ArenaBounds::owner->ArenaRadius();
}

void PowerManager::SpawnAllPowers() {
    for (int i = 0; i < PowerQuantity; ++i) SpawnPower(engine().random().Range(staticPowerMinSize, staticPowerMaxSize));
}

Power& PowerManager::Clone(std::size_t index, core::Vec3 position, float power) {
    core::GameObject& pickup = powers[index](engine());
    pickup.SetPosition(position);
    engine().Place(pickup);
    Power& p = *pickup.GetComponent<Power>();
    p.SetSize(power);
    return p;
}

void PowerManager::SpawnPower(float power) {
    if (powers.empty()) return;
    const auto k = static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(powers.size())));
    Power& p = Clone(k, core::Vec3(0.0f), power);
    const core::Vec3 u = engine().random().OnUnitSphere();
    p.object().SetPosition(core::Vec3(u.x * spawnRange, 0.0f, u.z * spawnRange));
    p.object().SetParent(&object(), true);
}

void PowerManager::SpawnPowerFix(float power, core::Vec3 spawningPosition) {
    if (powers.size() < 2) return;  // refused at load; a hand-built field without entry 1 drops nothing
    Power& p = Clone(1, spawningPosition, power);
    p.isDeathPower = true;
    p.object().SetParent(&object(), true);
}
