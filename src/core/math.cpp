#include "core/math.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "core/det_math.h"

namespace core {

// glm::slerp's steps, with the game's own sine and arc cosine: a head turns through this every
// frame, so the C library's rounding would otherwise differ between builds.
Quat Slerp(const Quat& a, const Quat& b, float t) {
    const float k = Clamp01(t);
    Quat z = b;
    float cosTheta = glm::dot(a, b);
    // The shorter way round.
    if (cosTheta < 0.0f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal orientations: sin(angle) would all but vanish under the division.
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) {
        return Quat(glm::mix(a.w, z.w, k), glm::mix(a.x, z.x, k), glm::mix(a.y, z.y, k), glm::mix(a.z, z.z, k));
    }
    const float angle = det::Acos(cosTheta);
    return (det::Sin((1.0f - k) * angle) * a + det::Sin(k * angle) * z) / det::Sin(angle);
}

float Yaw(const Quat& q) {
    const Vec3 f = Forward(q);
    return det::Atan2(f.x, f.z);
}

Quat FromYaw(float radians) {
    float s = 0.0f, c = 1.0f;
    det::SinCos(radians * 0.5f, s, c);
    return Quat(c, kWorldUp * s);
}

int RoundHalfEven(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (!(rounded == rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace core
