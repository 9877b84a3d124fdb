#include "core/det_math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Everything here is double arithmetic on float arguments: the extra 29 bits leave the float
// result correct to the last bit unless the true value lies within 2^-50 of a halfway point. The
// constants are hexadecimal so that no compiler rounds a decimal one its own way; with
// -ffp-contract=off no multiply and add is fused, so each step rounds once everywhere.

namespace core::det {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 in three parts: the first two have 33 bits, so n times either is exact for n < 2^20 and
// the first subtraction cancels without loss (Cody and Waite's reduction).
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// Beyond this the three parts run out of bits; the long reduction below takes over.
constexpr double kMediumLimit = 0x1p19;

// The first 256 bits of 2/pi after the binary point, for the long reduction.
constexpr std::uint32_t kTwoOverPiBits[8] = {0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                             0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561};

// 32 bits of 2/pi starting at bit `start` (bit 1 is the first after the point; bits before it are 0).
std::uint32_t TwoOverPiBits(int start) {
    const int offset = start - 1;
    if (offset <= -32) return 0;
    if (offset < 0) return kTwoOverPiBits[0] >> -offset;
    const int word = offset / 32, shift = offset % 32;
    const std::uint32_t hi = kTwoOverPiBits[word];
    if (shift == 0) return hi;
    return (hi << shift) | (kTwoOverPiBits[word + 1] >> (32 - shift));
}

// x = n * pi/2 + r with |r| <= pi/4 (a hair more for the long path), n taken mod 4.
struct Reduced {
    double r;
    int quadrant;
};

// For |x| >= 2^19 (a float with at most 4 fraction bits): x is m * 2^k with a 24-bit integer m,
// and x * 2/pi mod 4 is m times (2^k * 2/pi mod 4), which needs only 96 bits of 2/pi from the
// right place (Payne and Hanek's reduction), done in integers.
Reduced ReduceLong(float x) {
    // memcpy, not std::bit_cast: the browser build's libc++ has none.
    const float magnitude = std::fabs(x);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int k = static_cast<int>(bits >> 23) - 150;
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    // 2^k * 2/pi mod 4 as a fixed-point number with 2 integer bits and 94 fraction bits.
    const std::uint64_t g0 = TwoOverPiBits(k - 1), g1 = TwoOverPiBits(k + 31), g2 = TwoOverPiBits(k + 63);
    std::uint64_t t = m * g2;
    t = m * g1 + (t >> 32);
    const std::uint64_t w2 = t & 0xffffffffu;
    t = m * g0 + (t >> 32);
    const std::uint64_t w1 = t & 0xffffffffu;
    int quadrant = static_cast<int>(w1 >> 30);
    // The fraction's first 62 bits; a half or more rounds up to the next quadrant.
    std::int64_t fraction = static_cast<std::int64_t>(((w1 & 0x3fffffffu) << 32) | w2);
    if (fraction >= (std::int64_t{1} << 61)) {
        fraction -= std::int64_t{1} << 62;
        quadrant += 1;
    }
    double r = static_cast<double>(fraction) * 0x1p-62 * kHalfPi;
    if (x < 0.0f) {
        r = -r;
        quadrant = -quadrant;
    }
    return {r, quadrant & 3};
}

Reduced Reduce(float x) {
    const double d = x;
    if (std::fabs(d) <= kQuarterPi) return {d, 0};
    if (std::fabs(d) >= kMediumLimit) return ReduceLong(x);
    const double n = std::nearbyint(d * kTwoOverPi);
    const double r = ((d - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    return {r, static_cast<int>(static_cast<std::int64_t>(n) & 3)};
}

// c[0] + x (c[1] + x (c[2] + ...)), innermost first.
template <std::size_t N>
double Horner(double x, const double (&c)[N]) {
    double p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) p = c[i] + x * p;
    return p;
}

// Taylor series on |r| <= pi/4: the first term left out is below 2^-60 of the result.
// -1/3!, 1/5!, ... -1/15!, 1/17!
constexpr double kSinTerms[] = {-0x1.5555555555555p-3, 0x1.1111111111111p-7,   -0x1.a01a01a01a01ap-13,
                                0x1.71de3a556c734p-19, -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                                -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};
// -1/2!, 1/4!, ... 1/16!, -1/18!
constexpr double kCosTerms[] = {-0x1.0000000000000p-1, 0x1.5555555555555p-5,   -0x1.6c16c16c16c17p-10,
                                0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,
                                -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53};
// -1/3, 1/5, ... 1/13
constexpr double kAtanTerms[] = {-0x1.5555555555555p-2, 0x1.999999999999ap-3,  -0x1.2492492492492p-3,
                                 0x1.c71c71c71c71cp-4,  -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4};

double SinKernel(double r) {
    const double r2 = r * r;
    return r + r * r2 * Horner(r2, kSinTerms);
}

double CosKernel(double r) { return 1.0 + r * r * Horner(r * r, kCosTerms); }

// atan(k/8) for k = 0 ... 8.
constexpr double kAtanEighths[9] = {0.0,
                                    0x1.fd5ba9aac2f6ep-4,
                                    0x1.f5b75f92c80ddp-3,
                                    0x1.6f61941e4def1p-2,
                                    0x1.dac670561bb4fp-2,
                                    0x1.1e00babdefeb4p-1,
                                    0x1.4978fa3269ee1p-1,
                                    0x1.700a7c5784634p-1,
                                    0x1.921fb54442d18p-1};

// atan(t) for t in [0, 1]: atan(t) = atan(c) + atan((t - c) / (1 + t c)) with c the nearest
// eighth leaves |u| <= 1/16, where seven Taylor terms reach past 2^-60.
double AtanUnit(double t) {
    const int k = static_cast<int>(t * 8.0 + 0.5);
    const double c = k * 0.125;
    const double u = (t - c) / (1.0 + t * c);
    const double u2 = u * u;
    return kAtanEighths[k] + (u + u * u2 * Horner(u2, kAtanTerms));
}

// The angle of (b, a) for a, b >= 0, not both 0, b's sign given apart: in [0, pi].
double AngleOf(double a, double b, bool negativeX) {
    const double theta = a <= b ? AtanUnit(a / b) : kHalfPi - AtanUnit(b / a);
    return negativeX ? kPi - theta : theta;
}

}  // namespace

float Sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return x;  // keeps the sign of -0
    const Reduced q = Reduce(x);
    switch (q.quadrant) {
        case 0: return static_cast<float>(SinKernel(q.r));
        case 1: return static_cast<float>(CosKernel(q.r));
        case 2: return static_cast<float>(-SinKernel(q.r));
        default: return static_cast<float>(-CosKernel(q.r));
    }
}

float Cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const Reduced q = Reduce(x);
    switch (q.quadrant) {
        case 0: return static_cast<float>(CosKernel(q.r));
        case 1: return static_cast<float>(-SinKernel(q.r));
        case 2: return static_cast<float>(-CosKernel(q.r));
        default: return static_cast<float>(SinKernel(q.r));
    }
}

void SinCos(float x, float& sine, float& cosine) {
    if (!std::isfinite(x) || x == 0.0f) {
        sine = Sin(x);
        cosine = Cos(x);
        return;
    }
    const Reduced q = Reduce(x);
    const double s = SinKernel(q.r), c = CosKernel(q.r);
    const double sines[4] = {s, c, -s, -c}, cosines[4] = {c, -s, -c, s};
    sine = static_cast<float>(sines[q.quadrant]);
    cosine = static_cast<float>(cosines[q.quadrant]);
}

float Acos(float x) {
    if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    // 1 - d and 1 + d are exact for a float d, so the sine keeps its accuracy next to +-1.
    const double s = std::sqrt((1.0 - d) * (1.0 + d));
    return static_cast<float>(AngleOf(s, std::fabs(d), d < 0.0));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negativeX = std::signbit(x);
    double theta = 0.0;
    if (y == 0.0f) {
        theta = negativeX ? kPi : 0.0;
    } else if (std::isinf(y)) {
        theta = std::isinf(x) ? (negativeX ? 3.0 * kQuarterPi : kQuarterPi) : kHalfPi;
    } else if (std::isinf(x) || x == 0.0f) {
        theta = x == 0.0f ? kHalfPi : (negativeX ? kPi : 0.0);
    } else {
        theta = AngleOf(std::fabs(static_cast<double>(y)), std::fabs(static_cast<double>(x)), negativeX);
    }
    return static_cast<float>(std::signbit(y) ? -theta : theta);
}

}  // namespace core::det
