#pragma once
// The power-up field: lays out power-ups, replaces taken ones and drops one where a snake died.

#include "core/engine.h"

class PowerManager : public core::Component {
public:
    static inline PowerManager* instance = nullptr;

    void SpawnAllPowers();
    void SpawnPowerFix(float power, core::Vec3 spawningPosition);
};
