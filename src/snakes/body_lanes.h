#pragma once
// The follow step of several unturned, unscaled snake bodies at once, one body per lane of a float
// vector. Every operation is the one the scalar step does (glm's formulas, term by term, in the
// same order, choices made by masks instead of branches), so each lane computes the same numbers
// the scalar step would; only the signs of exact zeros may differ, which no later result can see.
// A body's walk is a chain of dependent steps (each segment follows the one just moved), so lanes
// across bodies are where the width is.
//
// The walk is written once for any width: `Sse` below gives it four lanes everywhere,
// body_lanes_avx2.cpp eight where the processor has them. Apart from the entry points below, all of
// it has internal linkage, so the copy compiled for the wider instructions never stands in for the
// other's.

#include <immintrin.h>

#include <cstddef>

namespace body_lanes {

// What the lanes need of one body's walk. Arrays and points are x, y, z; quaternions x, y, z, w.
struct LaneBody {
    float* position = nullptr;
    float* rotation = nullptr;
    float* glowAlpha = nullptr;
    float* scale = nullptr;
    std::size_t length = 0;
    bool moves = false;  // false: the body stands still and its places are kept
    float glowTarget = 0.0f, glowStep = 0.0f, scaleTo = 1.0f;
    float gap = 0.0f, share = 0.0f, turn = 0.0f;
    float owner[3] = {};
    float ahead[3] = {};
    float aheadRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The widest walk this processor has: up to 16 bodies, longest first, in two vectors of eight.
// Only to be called when `HasAvx2()`.
void WalkAvx2(const LaneBody* bodies, std::size_t count);
bool HasAvx2();

namespace {

// The squared length below which a direction counts as none (core::kZeroDirectionSq).
constexpr float kZeroDirectionSq = 1e-10f;

template <class L>
struct V3 {
    L x, y, z;
};
template <class L>
struct Q4 {
    L w, x, y, z;
};

template <class L>
inline L Splat(float v) {
    L out;
    for (std::size_t k = 0; k < sizeof(L) / sizeof(float); ++k) out[k] = v;
    return out;
}
template <class M, class L>
inline L Pick(M m, L yes, L no) {
    return m ? yes : no;
}

template <class L>
inline V3<L> operator+(const V3<L>& a, const V3<L>& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class L>
inline V3<L> operator-(const V3<L>& a, const V3<L>& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class L>
inline V3<L> operator*(const V3<L>& a, L s) {
    return {a.x * s, a.y * s, a.z * s};
}
template <class L>
inline Q4<L> operator+(const Q4<L>& a, const Q4<L>& b) {
    return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class L>
inline Q4<L> operator*(const Q4<L>& q, L s) {
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}
template <class M, class L>
inline Q4<L> Pick(M m, const Q4<L>& yes, const Q4<L>& no) {
    return {Pick(m, yes.w, no.w), Pick(m, yes.x, no.x), Pick(m, yes.y, no.y), Pick(m, yes.z, no.z)};
}

template <class L>
inline L Dot(const V3<L>& a, const V3<L>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class L>
inline V3<L> Cross(const V3<L>& x, const V3<L>& y) {
    return {x.y * y.z - y.y * x.z, x.z * y.x - y.z * x.x, x.x * y.y - y.x * x.y};
}
template <class L>
inline L Dot(const Q4<L>& a, const Q4<L>& b) {
    return (a.w * b.w + a.x * b.x) + (a.y * b.y + a.z * b.z);
}

// q * v, as glm rotates a vector by a quaternion.
template <class L>
inline V3<L> Rotate(const Q4<L>& q, const V3<L>& v) {
    const V3<L> u{q.x, q.y, q.z};
    const V3<L> uv = Cross(u, v);
    const V3<L> uuv = Cross(u, uv);
    return v + (uv * q.w + uuv) * Splat<L>(2.0f);
}

template <class W>
[[gnu::always_inline]] inline Q4<typename W::Lanes> Normalize(const Q4<typename W::Lanes>& q) {
    using L = typename W::Lanes;
    const L length = W::Sqrt(Dot(q, q));
    const L inverse = Splat<L>(1.0f) / length;
    const auto none = length <= Splat<L>(0.0f);
    return Pick(none, Q4<L>{Splat<L>(1.0f), Splat<L>(0.0f), Splat<L>(0.0f), Splat<L>(0.0f)}, q * inverse);
}

// core::LookRotation of a non-zero horizontal direction (y exactly 0), up being world up: f is
// never near vertical, so the secondary axis stays world up.
template <class W>
[[gnu::always_inline]] inline Q4<typename W::Lanes> LookAlong(const V3<typename W::Lanes>& direction) {
    using L = typename W::Lanes;
    const V3<L> f = direction * (Splat<L>(1.0f) / W::Sqrt(Dot(direction, direction)));
    const V3<L> up{Splat<L>(0.0f), Splat<L>(1.0f), Splat<L>(0.0f)};
    const V3<L> right = Cross(up, f);
    const L rr = Dot(right, right);
    const L floor = Splat<L>(0.00001f);
    const V3<L> r0 = right * (Splat<L>(1.0f) / W::Sqrt(Pick(floor < rr, rr, floor)));
    const V3<L> r1 = Cross(f, r0);
    // The rotation matrix's columns are r0, r1, f; quaternion from it as glm::quat_cast does.
    const L m00 = r0.x, m01 = r0.y, m02 = r0.z, m10 = r1.x, m11 = r1.y, m12 = r1.z, m20 = f.x, m21 = f.y, m22 = f.z;
    const L fourX = m00 - m11 - m22;
    const L fourY = m11 - m00 - m22;
    const L fourZ = m22 - m00 - m11;
    L biggest = m00 + m11 + m22;
    const auto x = fourX > biggest;
    biggest = Pick(x, fourX, biggest);
    const auto y = fourY > biggest;
    biggest = Pick(y, fourY, biggest);
    const auto z = fourZ > biggest;
    biggest = Pick(z, fourZ, biggest);
    const L big = W::Sqrt(biggest + Splat<L>(1.0f)) * Splat<L>(0.5f);
    const L mult = Splat<L>(0.25f) / big;
    const Q4<L> w{big, (m12 - m21) * mult, (m20 - m02) * mult, (m01 - m10) * mult};
    const Q4<L> qx{(m12 - m21) * mult, big, (m01 + m10) * mult, (m20 + m02) * mult};
    const Q4<L> qy{(m20 - m02) * mult, (m01 + m10) * mult, big, (m12 + m21) * mult};
    const Q4<L> qz{(m01 - m10) * mult, (m20 + m02) * mult, (m12 + m21) * mult, big};
    // The last axis that beat the others wins, as the sequence of comparisons decides.
    return Pick(z, qz, Pick(y, qy, Pick(x, qx, w)));
}

// core::MoveTowards, lane by lane.
template <class L>
inline L MoveTowards(L current, L target, L maxDelta) {
    const auto up = target - current > maxDelta;
    const auto down = current - target > maxDelta;
    return Pick(up, current + maxDelta, Pick(down, current - maxDelta, target));
}

// core::Nlerp with the factor already clamped.
template <class W>
[[gnu::always_inline]] inline Q4<typename W::Lanes> Nlerp(const Q4<typename W::Lanes>& a, const Q4<typename W::Lanes>& b,
                                   typename W::Lanes k) {
    using L = typename W::Lanes;
    const auto flip = Dot(a, b) < Splat<L>(0.0f);
    const Q4<L> target = Pick(flip, Q4<L>{-b.w, -b.x, -b.y, -b.z}, b);
    return Normalize<W>(a * (Splat<L>(1.0f) - k) + target * k);
}

// Four lanes, from four points of three floats (x, y, z in memory) and back, by shuffles in
// registers: filling a vector lane by lane through memory would make every walk step wait for its
// stores.
struct Sse {
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = int __attribute__((vector_size(16)));
    static constexpr std::size_t kWidth = 4;

    static Lanes Sqrt(Lanes v) { return reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(v))); }
    // One bit per lane, lane 0 lowest.
    static int Bits(Mask m) { return _mm_movemask_ps(reinterpret_cast<__m128>(m)); }
    static Lanes Gather(const float* const* p) { return Lanes{*p[0], *p[1], *p[2], *p[3]}; }

    static V3<Lanes> LoadPoints(const float* const* p) {
        const auto point = [](const float* at) {
            const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at));
            return _mm_movelh_ps(xy, _mm_load_ss(at + 2));
        };
        __m128 x = point(p[0]), y = point(p[1]), z = point(p[2]), w = point(p[3]);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        return {reinterpret_cast<Lanes>(x), reinterpret_cast<Lanes>(y), reinterpret_cast<Lanes>(z)};
    }
    static void StorePoints(const V3<Lanes>& v, float* const* p) {
        __m128 x = reinterpret_cast<__m128>(v.x), y = reinterpret_cast<__m128>(v.y),
               z = reinterpret_cast<__m128>(v.z), w = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const auto point = [](__m128 xyz, float* at) {
            _mm_storel_pi(reinterpret_cast<__m64*>(at), xyz);
            _mm_store_ss(at + 2, _mm_movehl_ps(xyz, xyz));
        };
        point(x, p[0]);
        point(y, p[1]);
        point(z, p[2]);
        point(w, p[3]);
    }
    // The same for four quaternions stored x, y, z, w.
    static Q4<Lanes> LoadQuats(const float* const* p) {
        __m128 x = _mm_loadu_ps(p[0]), y = _mm_loadu_ps(p[1]), z = _mm_loadu_ps(p[2]), w = _mm_loadu_ps(p[3]);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        return {reinterpret_cast<Lanes>(w), reinterpret_cast<Lanes>(x), reinterpret_cast<Lanes>(y),
                reinterpret_cast<Lanes>(z)};
    }
    static void StoreQuats(const Q4<Lanes>& q, float* const* p) {
        __m128 x = reinterpret_cast<__m128>(q.x), y = reinterpret_cast<__m128>(q.y),
               z = reinterpret_cast<__m128>(q.z), w = reinterpret_cast<__m128>(q.w);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        _mm_storeu_ps(p[0], x);
        _mm_storeu_ps(p[1], y);
        _mm_storeu_ps(p[2], z);
        _mm_storeu_ps(p[3], w);
    }
};

// Up to W::kWidth bodies walked in the lanes of one vector. A lane whose body has ended, or that
// has no body, runs on a harmless stand-in and stores nothing. Each lane keeps a cursor into its
// body's arrays that steps on with the walk, so a step spends nothing on choosing where to read
// and write; only when a body ends is its lane turned to the stand-in.
template <class W>
class Abreast {
public:
    using Lanes = typename W::Lanes;
    using Mask = typename W::Mask;
    static constexpr std::size_t kWidth = W::kWidth;

    Abreast(const LaneBody* bodies, std::size_t count) {
        for (std::size_t k = 0; k < kWidth; ++k) Retire(k);
        for (std::size_t k = 0; k < count; ++k) {
            const LaneBody& b = bodies[k];
            length_[k] = b.length;
            longest_ = b.length > longest_ ? b.length : longest_;
            if (b.length == 0) continue;
            positionIn_[k] = b.position;
            positionOut_[k] = b.moves ? b.position : sink_;
            positionStep_[k] = b.moves ? 3 : 0;
            rotationIn_[k] = b.rotation;
            rotationOut_[k] = b.rotation;
            glowIn_[k] = glowAlpha_[k] = b.glowAlpha;
            scaleIn_[k] = scale_[k] = b.scale;
            walking_[k] = 1;
            live_ |= 1 << k;
            glowTarget_[k] = b.glowTarget;
            glowStep_[k] = b.glowStep;
            scaleTo_[k] = b.scaleTo;
            gap_[k] = b.gap;
            share_[k] = b.share;
            turn_[k] = b.turn;
            still_[k] = b.moves ? 0 : -1;
            owner_.x[k] = b.owner[0];
            owner_.y[k] = b.owner[1];
            owner_.z[k] = b.owner[2];
            ahead_.x[k] = b.ahead[0];
            ahead_.y[k] = b.ahead[1];
            ahead_.z[k] = b.ahead[2];
            aheadRotation_.x[k] = b.aheadRotation[0];
            aheadRotation_.y[k] = b.aheadRotation[1];
            aheadRotation_.z[k] = b.aheadRotation[2];
            aheadRotation_.w[k] = b.aheadRotation[3];
        }
        NextEnd();
    }

    std::size_t longest() const { return longest_; }

    [[gnu::always_inline]] void Step(std::size_t i) {
        if (i == nextEnd_) {
            for (std::size_t k = 0; k < kWidth; ++k) {
                if (walking_[k] && length_[k] == i) Retire(k);
            }
            NextEnd();
        }
        const V3<Lanes> local = W::LoadPoints(positionIn_);
        Q4<Lanes> rotation = W::LoadQuats(rotationIn_);
        const Lanes glowAlpha = W::Gather(glowIn_);
        const Lanes scale = W::Gather(scaleIn_);

        const V3<Lanes> forward{Splat<Lanes>(0.0f), Splat<Lanes>(0.0f), Splat<Lanes>(1.0f)};
        const V3<Lanes> target = ahead_ - Rotate(aheadRotation_, forward) * gap_;
        V3<Lanes> p = owner_ + local;
        const V3<Lanes> level{target.x, p.y, target.z};
        const V3<Lanes> movedLocal = (p + (level - p) * share_) - owner_;
        const V3<Lanes> moved{Pick(still_, local.x, movedLocal.x), Pick(still_, local.y, movedLocal.y),
                              Pick(still_, local.z, movedLocal.z)};
        p = owner_ + moved;
        const V3<Lanes> d{target.x - p.x, Splat<Lanes>(0.0f), target.z - p.z};
        const auto zero = Dot(d, d) < Splat<Lanes>(kZeroDirectionSq);
        rotation = Pick(zero, rotation, Normalize<W>(Nlerp<W>(rotation, LookAlong<W>(d), turn_)));

        W::StorePoints(moved, positionOut_);
        W::StoreQuats(rotation, rotationOut_);
        // Glows and scales mostly stay as they are: writing only changes keeps those lines clean.
        const Lanes glow = MoveTowards(glowAlpha, glowTarget_, glowStep_);
        if (int changed = W::Bits(glow != glowAlpha) & live_) {
            for (std::size_t k = 0; k < kWidth; ++k) {
                if (changed & (1 << k)) glowAlpha_[k][i] = glow[k];
            }
        }
        if (int changed = W::Bits(scale != scaleTo_) & live_) {
            for (std::size_t k = 0; k < kWidth; ++k) {
                if (changed & (1 << k)) scale_[k][i] = scaleTo_[k];
            }
        }
        ahead_ = p;
        aheadRotation_ = rotation;
        for (std::size_t k = 0; k < kWidth; ++k) {
            positionIn_[k] += 3 * walking_[k];
            positionOut_[k] += positionStep_[k];
            rotationIn_[k] += 4 * walking_[k];
            rotationOut_[k] += 4 * walking_[k];
            glowIn_[k] += walking_[k];
            scaleIn_[k] += walking_[k];
        }
    }

private:
    // From now on lane k reads the stand-in and writes to the sink, staying put.
    void Retire(std::size_t k) {
        positionIn_[k] = kIdle;
        rotationIn_[k] = kIdle;
        glowIn_[k] = kIdle;
        scaleIn_[k] = kIdle;
        positionOut_[k] = sink_;
        rotationOut_[k] = sink_;
        positionStep_[k] = 0;
        walking_[k] = 0;
        live_ &= ~(1 << k);
    }
    void NextEnd() {
        nextEnd_ = static_cast<std::size_t>(-1);
        for (std::size_t k = 0; k < kWidth; ++k) {
            if (walking_[k] && length_[k] < nextEnd_) nextEnd_ = length_[k];
        }
    }

    // What a lane without a segment reads: the origin, the identity (x, y, z, w) and zeros.
    static constexpr float kIdle[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float sink_[4] = {};
    const float* positionIn_[kWidth] = {};
    const float* rotationIn_[kWidth] = {};
    const float* glowIn_[kWidth] = {};
    const float* scaleIn_[kWidth] = {};
    float* positionOut_[kWidth] = {};
    float* rotationOut_[kWidth] = {};
    std::size_t positionStep_[kWidth] = {};  // 3 while the lane's body walks and moves, else 0
    std::size_t walking_[kWidth] = {};       // 1 while the lane's body walks, else 0
    float* glowAlpha_[kWidth] = {};
    float* scale_[kWidth] = {};
    std::size_t length_[kWidth] = {};
    std::size_t longest_ = 0, nextEnd_ = 0;
    int live_ = 0;  // a bit per lane whose body walks
    Lanes glowTarget_{}, glowStep_{}, scaleTo_{};
    Lanes gap_{}, share_{}, turn_{};
    Mask still_{};
    V3<Lanes> owner_{}, ahead_{};
    Q4<Lanes> aheadRotation_{Splat<Lanes>(1.0f), Splat<Lanes>(0.0f), Splat<Lanes>(0.0f), Splat<Lanes>(0.0f)};
};

// Two vectors of bodies at once (up to 2 * W::kWidth, longest first): each body's walk is a chain
// of dependent steps, long divisions and roots among them, so a second, independent chain fills
// the time the first waits.
template <class W>
void WalkAbreast(const LaneBody* bodies, std::size_t count) {
    constexpr std::size_t kWidth = W::kWidth;
    const std::size_t inFirst = count < kWidth ? count : kWidth;
    Abreast<W> first(bodies, inFirst);
    Abreast<W> second(bodies + inFirst, count - inFirst);
    const std::size_t both = first.longest() < second.longest() ? first.longest() : second.longest();
    std::size_t i = 0;
    for (; i < both; ++i) {
        first.Step(i);
        second.Step(i);
    }
    for (; i < first.longest(); ++i) first.Step(i);
}

}  // namespace
}  // namespace body_lanes
