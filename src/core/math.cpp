#include "core/math.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace core {

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Yaw(const Quat& q) {
    const Vec3 f = Forward(q);
    return std::atan2(f.x, f.z);
}

Quat FromYaw(float radians) { return glm::angleAxis(radians, kWorldUp); }

int RoundHalfEven(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (!(rounded == rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace core
