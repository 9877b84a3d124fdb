#pragma once
// Vectors, colours and orientation helpers shared by the engine and the game.
// The arena lies in the x-z plane with y up; an object's forward axis is its +z axis.

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace core {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// Directions shorter than this (squared) carry no heading.
inline constexpr float kZeroDirectionSq = 1e-10f;

inline bool IsZeroDirection(const Vec3& d) { return glm::dot(d, d) < kZeroDirectionSq; }

inline float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// Moves `current` toward `target` by at most `maxDelta`, landing exactly on it when closer.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (target - current > maxDelta) return current + maxDelta;
    if (current - target > maxDelta) return current - maxDelta;
    return target;
}

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Orientation whose forward (+z) axis points along `direction`, keeping world up where possible.
// A zero direction gives the identity; a vertical one picks +z as the secondary axis. Inline, like
// Nlerp: every body segment turns with both each frame, and with the usual up folded in at the
// call the work shrinks.
inline Quat LookRotation(const Vec3& direction, const Vec3& up = kWorldUp) {
    if (IsZeroDirection(direction)) return Identity();
    const Vec3 f = glm::normalize(direction);
    Vec3 u = up;
    // glm::quatLookAtLH builds an orientation whose +z looks along the direction.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = kForward;
    return glm::quatLookAtLH(f, u);
}

// Spherical and normalised-linear interpolation of orientations, factor clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
inline Quat Nlerp(const Quat& a, const Quat& b, float t) {
    const float k = Clamp01(t);
    Quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::lerp(a, target, k));
}

inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
inline Vec3 Forward(const Quat& q) { return q * kForward; }

// Heading of an orientation in the arena plane, in radians from +z toward +x.
float Yaw(const Quat& q);
Quat FromYaw(float radians);

// Rounds halves to the even neighbour, as the game's point rounding requires. Values beyond the
// 32-bit range (and NaN, as 0) come back at its ends instead of overflowing.
int RoundHalfEven(float value);

// a + b held at the 32-bit limits: every addition to coins and points goes through this, so a bank
// or a score at 2147483647 stays there instead of overflowing.
inline int AddSaturated(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace core
