#pragma once
// The one seedable generator that everything the game draws comes from.

#include <cstdint>
#include <random>

#include "core/math.h"

namespace core {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // Integer in [a, b) — the upper bound is excluded; returns a when the range is empty.
    int Range(int a, int b);
    // Real in [a, b] — both ends included.
    float Range(float a, float b);
    // Real in [0, 1].
    float Value();

    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();

private:
    std::mt19937_64 engine_;
};

}  // namespace core
