#pragma once
// A food pellet: grows in, is taken by the first snake head that comes within reach, reports its
// value to that snake once, slides into the head and is removed; a field pellet is then replaced.

#include "core/render.h"
#include "pickups/pickup.h"

class Food : public Pickup {
public:
    float foodValue = 1.0f;
    core::SpriteRenderer* spriteRenderer = nullptr;
    bool deathFood = false;
    bool isCatch = false;

    // Stores the value and starts the 0.5 s grow-in to scale value + 1.
    void SetSize(float value);

    void Scan(ArenaScan& scan) override;

protected:
    void PulledIn() override;
};
