#pragma once
// The power-up field: lays out power-ups, replaces taken ones and drops one where a snake died.
// The power-ups are entries of its arrays rather than scene objects (see Pickup).

#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "pickups/power.h"

class ArenaScan;
class PickupLooks;

class PowerManager : public core::Singleton<PowerManager> {
public:
    int PowerQuantity = 0;
    const float staticPowerMinSize = 1.0f;
    const float staticPowerMaxSize = 1.0f;
    float spawnRange = 0.0f;  // copied from the arena radius when the field is created
    // Power-up templates, one or more per kind; entry 1 is also every dropped power-up. The scene
    // data must give at least two (checked when it is loaded).
    std::vector<PowerTemplate> powers;
    PickupLooks* powerLooks = nullptr;  // on this object: every power-up's picture

    void SpawnAllPowers();
    void SpawnPower(float power);
    void SpawnPowerFix(float power, core::Vec3 spawningPosition);

    // The power-ups in the field, in creation order.
    std::vector<Power*> Powers() { return powers_.InCreationOrder(); }
    std::vector<const Power*> Powers() const { return powers_.InCreationOrder(); }
    // Takes the power-up out of the field at once (see FoodManager::Remove).
    void Remove(Power& pickup);
    // The scan pass's work for one power-up (see ArenaScan).
    void Scan(Power& pickup, ArenaScan& scan);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Power& Clone(std::size_t index, core::Vec3 position, float power);
    void Expire(Power& pickup);
    void PulledIn(Power& pickup);

    PickupField<Power> powers_{*this};
};
