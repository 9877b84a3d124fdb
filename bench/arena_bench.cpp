// One simulated frame of a running match, headless, with the player on autoplay: the default
// arena (35 bots, the food and power-up fields of assets/arena.json, radius 400), and the same at
// 10x and 100x (every count scaled, the radius by the square root so the density stays). The
// second argument picks the scans: 1 the grids, 0 the plain loops. Each run then times the reference
// loop (reference.h) over a copy of the same snakes for as many frames, and reports both costs per
// segment in wall time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "match.h"
#include "reference.h"

namespace {

void BM_ArenaFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    bench::Match m = bench::StartMatch(scale, state.range(1) != 0);
    const int segmentsBefore = bench::BodySegments();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) m.game->Frame(1.0 / 60.0);
    const double gameNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // Snakes grow and die during the window; its mean count is what the frames walked.
    const double segments = (segmentsBefore + bench::BodySegments()) / 2.0;
    state.counters["segments"] = segments;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_segment"] = gameNs / (frames * segments);

    bench::ReferenceArena reference = bench::SnapshotArena();
    const Clock::time_point referenceStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) bench::ReferenceFrame(reference);
    const double referenceNs = std::chrono::duration<double, std::nano>(Clock::now() - referenceStart).count();
    benchmark::DoNotOptimize(reference.contacts);
    state.counters["reference_segments"] = static_cast<double>(reference.segments());
    state.counters["reference_ns_per_segment"] = referenceNs / (frames * static_cast<double>(reference.segments()));
    state.counters["things"] = m.things;
    state.counters["objects"] = static_cast<double>(m.game->engine().objectCount());
    state.counters["ns_per_thing"] =
        benchmark::Counter(static_cast<double>(m.things) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every run replays the same seeded match over the same window of frames after the warm-up (the
// match keeps changing as it plays, so a run measuring more frames would measure a different arena).
// Repetitions give a median that rides out a busy machine, and a minimum: the run least disturbed
// by other work, closest to the frame's own cost.
constexpr int kWindow = 300;  // 5 s of play
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({1, 1})->Args({10, 1})->Iterations(kWindow)->Repetitions(5)
    ->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({1, 0})->Args({10, 0})->Iterations(kWindow)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({100, 1})->Iterations(kWindow / 5)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
