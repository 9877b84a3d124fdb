#pragma once
// The food field: lays out the arena's pellets, replaces eaten ones and drops death food.

#include "core/engine.h"

class FoodManager : public core::Component {
public:
    static inline FoodManager* instance = nullptr;

    void SpawnAllFood();
    void SpawnFoodWhenDie(float power, core::Vec3 spawningPosition, bool randomPosition);
};
