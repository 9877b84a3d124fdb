#pragma once
// The follow step of four unturned, unscaled snake bodies at once, one body per lane of a 4-wide
// float vector. Every operation is the one the scalar step does (glm's formulas, term by term, in
// the same order, choices made by masks instead of branches), so each lane computes the same
// numbers the scalar step would; only the signs of exact zeros may differ, which no later result
// can see. A body's walk is a chain of dependent steps (each segment follows the one just moved),
// so lanes across bodies are where the width is.

#include <immintrin.h>

#include "core/math.h"

namespace body_lanes {

using Lanes = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));

inline Lanes Splat(float v) { return Lanes{v, v, v, v}; }
inline Lanes Sqrt(Lanes v) { return reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(v))); }
inline Lanes Pick(Mask m, Lanes yes, Lanes no) { return m ? yes : no; }

struct V3 {
    Lanes x, y, z;
};
struct Q4 {
    Lanes w, x, y, z;
};

inline V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(const V3& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
inline Q4 operator+(const Q4& a, const Q4& b) { return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Q4 operator*(const Q4& q, Lanes s) { return {q.w * s, q.x * s, q.y * s, q.z * s}; }
inline Q4 Pick(Mask m, const Q4& yes, const Q4& no) {
    return {Pick(m, yes.w, no.w), Pick(m, yes.x, no.x), Pick(m, yes.y, no.y), Pick(m, yes.z, no.z)};
}

inline Lanes Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(const V3& x, const V3& y) {
    return {x.y * y.z - y.y * x.z, x.z * y.x - y.z * x.x, x.x * y.y - y.x * x.y};
}
inline Lanes Dot(const Q4& a, const Q4& b) { return (a.w * b.w + a.x * b.x) + (a.y * b.y + a.z * b.z); }

// q * v, as glm rotates a vector by a quaternion.
inline V3 Rotate(const Q4& q, const V3& v) {
    const V3 u{q.x, q.y, q.z};
    const V3 uv = Cross(u, v);
    const V3 uuv = Cross(u, uv);
    return v + (uv * q.w + uuv) * Splat(2.0f);
}

inline Q4 Normalize(const Q4& q) {
    const Lanes length = Sqrt(Dot(q, q));
    const Lanes inverse = Splat(1.0f) / length;
    const Mask none = length <= Splat(0.0f);
    return Pick(none, Q4{Splat(1.0f), Splat(0.0f), Splat(0.0f), Splat(0.0f)}, q * inverse);
}

// core::LookRotation of a non-zero horizontal direction (y exactly 0), up being world up: f is
// never near vertical, so the secondary axis stays world up.
inline Q4 LookAlong(const V3& direction) {
    const V3 f = direction * (Splat(1.0f) / Sqrt(Dot(direction, direction)));
    const V3 up{Splat(0.0f), Splat(1.0f), Splat(0.0f)};
    const V3 right = Cross(up, f);
    const Lanes rr = Dot(right, right);
    const Lanes floor = Splat(0.00001f);
    const V3 r0 = right * (Splat(1.0f) / Sqrt(Pick(floor < rr, rr, floor)));
    const V3 r1 = Cross(f, r0);
    // The rotation matrix's columns are r0, r1, f; quaternion from it as glm::quat_cast does.
    const Lanes m00 = r0.x, m01 = r0.y, m02 = r0.z, m10 = r1.x, m11 = r1.y, m12 = r1.z, m20 = f.x, m21 = f.y,
                m22 = f.z;
    const Lanes fourX = m00 - m11 - m22;
    const Lanes fourY = m11 - m00 - m22;
    const Lanes fourZ = m22 - m00 - m11;
    Lanes biggest = m00 + m11 + m22;
    const Mask x = fourX > biggest;
    biggest = Pick(x, fourX, biggest);
    const Mask y = fourY > biggest;
    biggest = Pick(y, fourY, biggest);
    const Mask z = fourZ > biggest;
    biggest = Pick(z, fourZ, biggest);
    const Lanes big = Sqrt(biggest + Splat(1.0f)) * Splat(0.5f);
    const Lanes mult = Splat(0.25f) / big;
    const Q4 w{big, (m12 - m21) * mult, (m20 - m02) * mult, (m01 - m10) * mult};
    const Q4 qx{(m12 - m21) * mult, big, (m01 + m10) * mult, (m20 + m02) * mult};
    const Q4 qy{(m20 - m02) * mult, (m01 + m10) * mult, big, (m12 + m21) * mult};
    const Q4 qz{(m01 - m10) * mult, (m20 + m02) * mult, (m12 + m21) * mult, big};
    // The last axis that beat the others wins, as the sequence of comparisons decides.
    return Pick(z, qz, Pick(y, qy, Pick(x, qx, w)));
}

// Lanes from four points of three floats (x, y, z in memory) and back, by shuffles in registers:
// filling a vector lane by lane through memory would make every walk step wait for its stores.
inline V3 LoadPoints(const float* a, const float* b, const float* c, const float* d) {
    const auto point = [](const float* p) {
        const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
        return _mm_movelh_ps(xy, _mm_load_ss(p + 2));
    };
    __m128 x = point(a), y = point(b), z = point(c), w = point(d);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    return {reinterpret_cast<Lanes>(x), reinterpret_cast<Lanes>(y), reinterpret_cast<Lanes>(z)};
}
inline void StorePoints(const V3& v, float* a, float* b, float* c, float* d) {
    __m128 x = reinterpret_cast<__m128>(v.x), y = reinterpret_cast<__m128>(v.y), z = reinterpret_cast<__m128>(v.z),
           w = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const auto point = [](__m128 xyz, float* p) {
        _mm_storel_pi(reinterpret_cast<__m64*>(p), xyz);
        _mm_store_ss(p + 2, _mm_movehl_ps(xyz, xyz));
    };
    point(x, a);
    point(y, b);
    point(z, c);
    point(w, d);
}
// The same for four quaternions stored x, y, z, w.
inline Q4 LoadQuats(const float* a, const float* b, const float* c, const float* d) {
    __m128 x = _mm_loadu_ps(a), y = _mm_loadu_ps(b), z = _mm_loadu_ps(c), w = _mm_loadu_ps(d);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    return {reinterpret_cast<Lanes>(w), reinterpret_cast<Lanes>(x), reinterpret_cast<Lanes>(y),
            reinterpret_cast<Lanes>(z)};
}
inline void StoreQuats(const Q4& q, float* a, float* b, float* c, float* d) {
    __m128 x = reinterpret_cast<__m128>(q.x), y = reinterpret_cast<__m128>(q.y), z = reinterpret_cast<__m128>(q.z),
           w = reinterpret_cast<__m128>(q.w);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_storeu_ps(a, x);
    _mm_storeu_ps(b, y);
    _mm_storeu_ps(c, z);
    _mm_storeu_ps(d, w);
}
// One bit per lane, lane 0 lowest.
inline int Bits(Mask m) { return _mm_movemask_ps(reinterpret_cast<__m128>(m)); }

// core::MoveTowards, lane by lane.
inline Lanes MoveTowards(Lanes current, Lanes target, Lanes maxDelta) {
    const Mask up = target - current > maxDelta;
    const Mask down = current - target > maxDelta;
    return Pick(up, current + maxDelta, Pick(down, current - maxDelta, target));
}

// core::Nlerp with the factor already clamped.
inline Q4 Nlerp(const Q4& a, const Q4& b, Lanes k) {
    const Mask flip = Dot(a, b) < Splat(0.0f);
    const Q4 target = Pick(flip, Q4{-b.w, -b.x, -b.y, -b.z}, b);
    return Normalize(a * (Splat(1.0f) - k) + target * k);
}

}  // namespace body_lanes
