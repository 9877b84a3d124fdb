// The game's own sine, arc cosine and arc tangent beside the C library's, over N arguments of the
// range a head's turn and a heading reach (label "ours" or "library"). A slerp, which a turning
// head does every frame, costs one arc cosine and three sines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/det_math.h"
#include "core/random.h"

namespace {

std::vector<float> Uniform(int n, float lo, float hi) {
    core::Random r(11);
    std::vector<float> xs(static_cast<std::size_t>(n));
    for (float& x : xs) x = r.Range(lo, hi);
    return xs;
}

template <float (*F)(float)>
void Unary(benchmark::State& state, float lo, float hi, const char* label) {
    const std::vector<float> xs = Uniform(static_cast<int>(state.range(0)), lo, hi);
    for (auto _ : state) {
        for (float x : xs) benchmark::DoNotOptimize(F(x));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(label);
}

float LibrarySin(float x) { return std::sin(x); }
float LibraryAcos(float x) { return std::acos(x); }

void BM_Sin(benchmark::State& state) { Unary<core::det::Sin>(state, -3.2f, 3.2f, "ours"); }
void BM_SinLibrary(benchmark::State& state) { Unary<LibrarySin>(state, -3.2f, 3.2f, "library"); }
void BM_Acos(benchmark::State& state) { Unary<core::det::Acos>(state, -1.0f, 1.0f, "ours"); }
void BM_AcosLibrary(benchmark::State& state) { Unary<LibraryAcos>(state, -1.0f, 1.0f, "library"); }

template <float (*F)(float, float)>
void Binary(benchmark::State& state, const char* label) {
    const std::vector<float> ys = Uniform(static_cast<int>(state.range(0)), -1.0f, 1.0f);
    const std::vector<float> xs = Uniform(static_cast<int>(state.range(0)) + 1, -1.0f, 1.0f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < ys.size(); ++i) benchmark::DoNotOptimize(F(ys[i], xs[i + 1]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(label);
}

float LibraryAtan2(float y, float x) { return std::atan2(y, x); }

void BM_Atan2(benchmark::State& state) { Binary<core::det::Atan2>(state, "ours"); }
void BM_Atan2Library(benchmark::State& state) { Binary<LibraryAtan2>(state, "library"); }

}  // namespace

BENCHMARK(BM_Sin)->Arg(1000);
BENCHMARK(BM_SinLibrary)->Arg(1000);
BENCHMARK(BM_Acos)->Arg(1000);
BENCHMARK(BM_AcosLibrary)->Arg(1000);
BENCHMARK(BM_Atan2)->Arg(1000);
BENCHMARK(BM_Atan2Library)->Arg(1000);
