// The follow walk eight bodies to a vector, for processors with 256-bit vectors. This file alone
// is built for them (see src/CMakeLists.txt); the rest of the game runs on any x86-64 and asks
// `HasAvx2()`, which is compiled for any, before coming here.

#include "snakes/body_lanes.h"

#if SNAKE_AVX2_LANES

namespace body_lanes {

namespace {

// Eight lanes, each half filled and emptied as the four-lane walk does its four.
struct Avx2 {
    using Lanes = float __attribute__((vector_size(32)));
    using Mask = int __attribute__((vector_size(32)));
    static constexpr std::size_t kWidth = 8;

    static Lanes Join(Sse::Lanes low, Sse::Lanes high) {
        return reinterpret_cast<Lanes>(
            _mm256_set_m128(reinterpret_cast<__m128>(high), reinterpret_cast<__m128>(low)));
    }
    static Sse::Lanes Low(Lanes v) {
        return reinterpret_cast<Sse::Lanes>(_mm256_castps256_ps128(reinterpret_cast<__m256>(v)));
    }
    static Sse::Lanes High(Lanes v) {
        return reinterpret_cast<Sse::Lanes>(_mm256_extractf128_ps(reinterpret_cast<__m256>(v), 1));
    }

    static Lanes Sqrt(Lanes v) { return reinterpret_cast<Lanes>(_mm256_sqrt_ps(reinterpret_cast<__m256>(v))); }
    static int Bits(Mask m) { return _mm256_movemask_ps(reinterpret_cast<__m256>(m)); }
    static Lanes Gather(const float* const* p) { return Lanes{*p[0], *p[1], *p[2], *p[3], *p[4], *p[5], *p[6], *p[7]}; }

    static V3<Lanes> LoadPoints(const float* const* p) {
        const V3<Sse::Lanes> low = Sse::LoadPoints(p), high = Sse::LoadPoints(p + 4);
        return {Join(low.x, high.x), Join(low.y, high.y), Join(low.z, high.z)};
    }
    static void StorePoints(const V3<Lanes>& v, float* const* p) {
        Sse::StorePoints({Low(v.x), Low(v.y), Low(v.z)}, p);
        Sse::StorePoints({High(v.x), High(v.y), High(v.z)}, p + 4);
    }
    static Q4<Lanes> LoadQuats(const float* const* p) {
        const Q4<Sse::Lanes> low = Sse::LoadQuats(p), high = Sse::LoadQuats(p + 4);
        return {Join(low.w, high.w), Join(low.x, high.x), Join(low.y, high.y), Join(low.z, high.z)};
    }
    static void StoreQuats(const Q4<Lanes>& q, float* const* p) {
        Sse::StoreQuats({Low(q.w), Low(q.x), Low(q.y), Low(q.z)}, p);
        Sse::StoreQuats({High(q.w), High(q.x), High(q.y), High(q.z)}, p + 4);
    }
};

}  // namespace

void WalkAvx2(const LaneBody* bodies, std::size_t count) { WalkAbreast<Avx2>(bodies, count); }

}  // namespace body_lanes

#else

namespace body_lanes {

void WalkAvx2(const LaneBody*, std::size_t) {}

}  // namespace body_lanes

#endif
