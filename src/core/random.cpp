#include "core/random.h"

#include <cmath>

namespace core {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Our own draw, not std::uniform_int_distribution, whose method each standard library chooses
    // for itself: the engine's sequence is the same everywhere, and so then is every match of a
    // seed. Draws below `skip` (2^64 mod span) are thrown back, so every value is equally likely.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t skip = (0 - span) % span;
    std::uint64_t x = engine_();
    while (x < skip) x = engine_();
    return static_cast<int>(a + static_cast<std::int64_t>(x % span));
}

float Random::Value() {
    // 24 bits of mantissa divided by 2^24 - 1 reaches both 0 and 1 exactly.
    const std::uint64_t bits = engine_() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        const float len2 = glm::dot(p, p);
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace core
