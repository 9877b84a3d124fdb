// The game's own sine, cosine, arc cosine and arc tangent against the C library's, and the
// orientation helpers built on them.
#include "core/det_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/math.h"

namespace {

namespace det = core::det;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Floats apart, counting across zero: adjacent floats are 1 apart, +0 and -0 are 0 apart.
std::int64_t UlpsApart(float a, float b) {
    const auto key = [](float f) {
        const std::int32_t i = std::bit_cast<std::int32_t>(f);
        return i < 0 ? std::int64_t{std::numeric_limits<std::int32_t>::min()} - i : std::int64_t{i};
    };
    return std::llabs(key(a) - key(b));
}

// The double library's answer rounded to float: the correctly rounded result but for the rarest
// halfway cases, which is what one ulp allows for.
void ExpectClose(float got, double want, const std::string& what) {
    EXPECT_LE(UlpsApart(got, static_cast<float>(want)), 1)
        << what << " gave " << got << " (" << std::hexfloat << got << "), the library " << static_cast<float>(want);
}

// Arguments from everywhere the reductions branch: small angles, the game's angles, the nearest
// floats to multiples of pi/2 (where the remainder cancels most), both sides of the switch to the
// long reduction at 2^19, huge values and random bit patterns.
std::vector<float> Arguments() {
    std::vector<float> xs;
    for (int i = -20000; i <= 20000; ++i) xs.push_back(static_cast<float>(i) * 0.001f);
    for (int k = 1; k < 200000; k += 7) {
        const float near = static_cast<float>(k * 1.5707963267948966);
        for (float f : {std::nextafter(near, 0.0f), near, std::nextafter(near, kInf)}) {
            xs.push_back(f);
            xs.push_back(-f);
        }
    }
    for (float f = 0x1p19f; xs.size() < 200000 && f < 0x1p19f + 4096.0f; f = std::nextafter(f, kInf)) {
        xs.push_back(f);
        xs.push_back(std::nextafter(0x1p19f, 0.0f) - (f - 0x1p19f));
    }
    std::mt19937 bits(2026);
    while (xs.size() < 400000) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(f)) xs.push_back(f);
    }
    return xs;
}

TEST(DetMath, SineAndCosineStayWithinAnUlpOfTheLibraryEverywhere) {
    for (float x : Arguments()) {
        ExpectClose(det::Sin(x), std::sin(static_cast<double>(x)), "Sin(" + std::to_string(x) + ")");
        ExpectClose(det::Cos(x), std::cos(static_cast<double>(x)), "Cos(" + std::to_string(x) + ")");
        float s = 0.0f, c = 0.0f;
        det::SinCos(x, s, c);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(det::Sin(x))) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c), std::bit_cast<std::uint32_t>(det::Cos(x))) << x;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(DetMath, ArcCosineAndArcTangentStayWithinAnUlpOfTheLibraryEverywhere) {
    std::vector<float> cosines;
    for (int i = -100000; i <= 100000; ++i) cosines.push_back(static_cast<float>(i) / 100000.0f);
    // Next to +-1, where a slerp between near orientations asks, the sine under the root is tiny.
    for (float f = 1.0f; cosines.size() < 250000; f = std::nextafter(f, 0.0f)) {
        cosines.push_back(f);
        cosines.push_back(-f);
    }
    for (float c : cosines) ExpectClose(det::Acos(c), std::acos(static_cast<double>(c)), "Acos(" + std::to_string(c) + ")");
    if (HasFailure()) return;

    const std::vector<float> xs = Arguments();
    std::mt19937 pick(7);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const float y = xs[i], x = xs[pick() % xs.size()];
        ExpectClose(det::Atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)),
                    "Atan2(" + std::to_string(y) + ", " + std::to_string(x) + ")");
        if (HasFailure()) return;
    }
}

// Zeros, infinities, NaN and the ends of the ranges answer as the C library does, sign included.
TEST(DetMath, EdgeValuesMatchTheLibraryBitForBit) {
    struct Case {
        const char* what;
        float got, want;
    };
    const float pi = std::numbers::pi_v<float>, halfPi = static_cast<float>(std::numbers::pi / 2),
                quarterPi = static_cast<float>(std::numbers::pi / 4);
    const Case cases[] = {
        {"Sin(0)", det::Sin(0.0f), 0.0f},
        {"Sin(-0)", det::Sin(-0.0f), -0.0f},
        {"Sin(tiniest)", det::Sin(kTiny), kTiny},
        {"Sin(pi)", det::Sin(pi), std::sin(pi)},
        {"Sin(-pi)", det::Sin(-pi), std::sin(-pi)},
        {"Sin(pi/2)", det::Sin(halfPi), 1.0f},
        {"Sin(largest)", det::Sin(kMax), static_cast<float>(std::sin(static_cast<double>(kMax)))},
        {"Sin(-largest)", det::Sin(-kMax), static_cast<float>(std::sin(-static_cast<double>(kMax)))},
        {"Cos(0)", det::Cos(0.0f), 1.0f},
        {"Cos(-0)", det::Cos(-0.0f), 1.0f},
        {"Cos(pi)", det::Cos(pi), -1.0f},
        {"Cos(-pi)", det::Cos(-pi), -1.0f},
        {"Cos(largest)", det::Cos(kMax), static_cast<float>(std::cos(static_cast<double>(kMax)))},
        {"Acos(1)", det::Acos(1.0f), 0.0f},
        {"Acos(-1)", det::Acos(-1.0f), pi},
        {"Acos(0)", det::Acos(0.0f), halfPi},
        {"Acos(-0)", det::Acos(-0.0f), halfPi},
        {"Atan2(+0, +0)", det::Atan2(0.0f, 0.0f), 0.0f},
        {"Atan2(-0, +0)", det::Atan2(-0.0f, 0.0f), -0.0f},
        {"Atan2(+0, -0)", det::Atan2(0.0f, -0.0f), pi},
        {"Atan2(-0, -0)", det::Atan2(-0.0f, -0.0f), -pi},
        {"Atan2(+0, -1)", det::Atan2(0.0f, -1.0f), pi},
        {"Atan2(-0, -1)", det::Atan2(-0.0f, -1.0f), -pi},
        {"Atan2(-0, 1)", det::Atan2(-0.0f, 1.0f), -0.0f},
        {"Atan2(1, 0)", det::Atan2(1.0f, 0.0f), halfPi},
        {"Atan2(-1, -0)", det::Atan2(-1.0f, -0.0f), -halfPi},
        {"Atan2(1, 1)", det::Atan2(1.0f, 1.0f), quarterPi},
        {"Atan2(1, -1)", det::Atan2(1.0f, -1.0f), std::atan2(1.0f, -1.0f)},
        {"Atan2(-1, -1)", det::Atan2(-1.0f, -1.0f), std::atan2(-1.0f, -1.0f)},
        {"Atan2(-1, 1)", det::Atan2(-1.0f, 1.0f), -quarterPi},
        {"Atan2(inf, inf)", det::Atan2(kInf, kInf), quarterPi},
        {"Atan2(-inf, -inf)", det::Atan2(-kInf, -kInf), std::atan2(-kInf, -kInf)},
        {"Atan2(inf, 5)", det::Atan2(kInf, 5.0f), halfPi},
        {"Atan2(5, -inf)", det::Atan2(5.0f, -kInf), pi},
        {"Atan2(-5, inf)", det::Atan2(-5.0f, kInf), -0.0f},
        {"Atan2(largest, tiniest)", det::Atan2(kMax, kTiny), halfPi},
        {"Atan2(tiniest, largest)", det::Atan2(kTiny, kMax), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.got), std::bit_cast<std::uint32_t>(c.want))
            << c.what << " gave " << c.got << ", wanted " << c.want;
    }
    const float nans[] = {det::Sin(kInf), det::Sin(-kInf), det::Cos(kInf), det::Sin(std::nanf("")),
                          det::Acos(1.0000001f), det::Acos(-2.0f), det::Acos(std::nanf("")),
                          det::Atan2(std::nanf(""), 1.0f), det::Atan2(1.0f, std::nanf(""))};
    for (float n : nans) EXPECT_TRUE(std::isnan(n));
}

// The helpers over them keep glm's meaning: the same rotations to float precision.
TEST(DetMath, OrientationHelpersAgreeWithGlm) {
    const float yaws[] = {0.0f, 0.5f, 1.5707964f, 3.1415927f, -3.1415927f, -2.0f, 6.0f, 100.0f};
    for (float yaw : yaws) {
        const core::Quat q = core::FromYaw(yaw), g = glm::angleAxis(yaw, core::kWorldUp);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], g[i], 1e-6f) << "FromYaw(" << yaw << ")";
        const float back = core::Yaw(q);
        EXPECT_NEAR(std::remainder(back - yaw, 6.2831853f), 0.0f, 1e-5f) << "Yaw(FromYaw(" << yaw << "))";
    }

    struct Case {
        float fromYaw, toYaw, t;
    };
    const Case cases[] = {
        {0.0f, 1.5f, 0.25f},
        {0.0f, 1.5f, 0.0f},
        {0.0f, 1.5f, 1.0f},
        {-3.0f, 3.0f, 0.5f},   // across the back: the shorter way round
        {2.0f, -2.5f, 0.9f},
        {1.0f, 1.0f + 1e-4f, 0.5f},  // nearly equal: interpolated linearly
        {0.3f, 0.3f, 0.7f},
    };
    for (const Case& c : cases) {
        const core::Quat a = core::FromYaw(c.fromYaw), b = core::FromYaw(c.toYaw);
        const core::Quat mine = core::Slerp(a, b, c.t), theirs = glm::slerp(a, b, c.t);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(mine[i], theirs[i], 2e-6f) << "Slerp " << c.fromYaw << " to " << c.toYaw << " at " << c.t;
        }
    }
    // The factor is clamped, as the game's interpolations are.
    const core::Quat a = core::FromYaw(0.2f), b = core::FromYaw(1.2f);
    EXPECT_EQ(core::Slerp(a, b, -1.0f), core::Slerp(a, b, 0.0f));
    EXPECT_EQ(core::Slerp(a, b, 7.0f), core::Slerp(a, b, 1.0f));
}

}  // namespace
