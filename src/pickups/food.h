#pragma once
// A food pellet: grows in, is taken by the first snake head that comes within reach, reports its
// value to that snake once, slides into the head and is removed; a field pellet is then replaced.
// A pellet is an entry of the food field's arrays (see Pickup).

#include "pickups/pickup.h"

// What a new pellet starts as, the field's stand-in for a pellet object's template.
struct PelletTemplate {
    float startScale = 1.0f;
};

class Food : public Pickup {
public:
    float foodValue = 1.0f;
    bool deathFood = false;
    bool isCatch = false;

private:
    friend class FoodManager;
    bool deathLook_ = false;
};
