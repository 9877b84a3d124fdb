#pragma once
// The power-up field: lays out power-ups, replaces taken ones and drops one where a snake died.

#include <vector>

#include "core/engine.h"
#include "core/singleton.h"

class PowerManager : public core::Singleton<PowerManager> {
public:
    int PowerQuantity = 0;
    const float staticPowerMinSize = 1.0f;
    const float staticPowerMaxSize = 1.0f;
    float spawnRange = 0.0f;  // copied from the arena radius when the field is created
    // Power-up templates, one or more per kind; entry 1 is also every dropped power-up. The scene
    // data must give at least two (checked when it is loaded).
    std::vector<core::Template> powers;

    void SpawnAllPowers();
    void SpawnPower(float power);
    void SpawnPowerFix(float power, core::Vec3 spawningPosition);

protected:
    void Awake() override;

private:
    class Power& Clone(std::size_t index, core::Vec3 position, float power);
};
