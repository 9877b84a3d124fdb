// What a running match holds in memory per body segment: the heap in use (malloc's count and the
// spans the scene-part pool maps beside it) and the resident set, from the menu just before
// Play to the end of the arena benchmark's warm-up, divided by the segments then in the arena. The
// growth covers everything the match brings (bots, pellets, power-ups, their glows), so it is an
// upper bound on what a segment costs alone. What one more segment costs is measured apart: every
// snake then grows by the same number of segments, and the heap's growth is divided by them.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstddef>
#include <fstream>
#include <string>

#include "app/runner/keep_playing.h"
#include "core/memory.h"
#include "match.h"
#include "snakes/piece.h"

namespace {

struct Footprint {
    double heap = 0;      // bytes handed out by malloc, small blocks and mapped ones, and the pool's spans
    double resident = 0;  // bytes of the process in memory
};

Footprint Measure() {
    const struct mallinfo2 m = mallinfo2();
    Footprint f;
    f.heap = static_cast<double>(m.uordblks + m.hblkhd + core::PoolSpanBytes());
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, residentPages = 0;
    if (statm >> pages >> residentPages) {
        f.resident = static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE));
    }
    return f;
}

void BM_ArenaMemory(benchmark::State& state) {
    if (bench::matchesStarted > 0) {
        state.SkipWithError("needs a process of its own (an earlier match left its memory to the pool): "
                            "run it alone with --benchmark_filter");
        return;
    }
    Footprint atMenu;
    std::size_t objectsAtMenu = 0;
    const auto atMenuHook = [&](core::Engine& e) {
        atMenu = Measure();
        objectsAtMenu = e.objectCount();
    };
    bench::Match m = bench::StartMatch(static_cast<int>(state.range(0)), true, atMenuHook, state.range(1) != 0);
    const Footprint playing = Measure();
    const double segments = bench::BodySegments();
    for (auto _ : state) benchmark::DoNotOptimize(segments);
    state.counters["segments"] = segments;
    state.counters["objects_added"] = static_cast<double>(m.game->engine().objectCount() - objectsAtMenu);
    state.counters["heap_growth_bytes"] = playing.heap - atMenu.heap;
    state.counters["bytes_per_segment"] = (playing.heap - atMenu.heap) / segments;
    state.counters["rss_bytes_per_segment"] = (playing.resident - atMenu.resident) / segments;

    // Growing bodies by many segments at once averages over their arrays' spare room.
    constexpr int kGrowth = 64;
    const Footprint before = Measure();
    const auto grow = [](Snake* s) {
        if (!s || !s->body) return;
        for (int k = 0; k < kGrowth; ++k) s->body->AddPiece();
    };
    for (const core::ObjectRef& bot : Population::instance->snakes) grow(bot ? bot->GetComponent<Snake>() : nullptr);
    grow(Snake::player.live());
    const double added = bench::BodySegments() - segments;
    state.counters["bytes_per_added_segment"] = (Measure().heap - before.heap) / added;
}
// One match per process, so one repetition; the seeded match makes it the same every run. The
// match without its food field tells the pellets' share of the whole.
BENCHMARK(BM_ArenaMemory)
    ->ArgNames({"scale", "pellets"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Iterations(1)
    ->Repetitions(1);

// What a long 100x match holds as it plays on: the heap and the resident set after 1, 10 and 60
// minutes of play (up to the argument) with the player on autoplay, Play again pressed whenever a
// match ends; every minute's figures also go to stderr as it is reached. Flat after the first
// minute means nothing piles up as pellets are eaten and laid again, snakes die and are replaced,
// and routines and tweens end. An hour of the 100x arena takes hours to simulate on a loaded machine.
void BM_ArenaMemoryOverTime(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    bench::Match m = bench::StartMatch(100);
    core::Engine& e = m.game->engine();
    long frames = 60 * 4;  // the set-up's play
    double first = 0, firstResident = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int minute = 1; minute <= minutes; ++minute) {
            for (; frames < 60L * 60 * minute; ++frames) {
                m.game->Frame(1.0 / 60.0);
                if (frames % 60 == 0) app::KeepPlaying(e);
            }
            const Footprint f = Measure();
            // A run of an hour and a half reports as it goes, so a run cut short still tells its curve.
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "memory over time: minute %d heap %.1f MiB resident %.1f MiB segments %d (%.0f s)\n",
                         minute, f.heap / (1 << 20), f.resident / (1 << 20), bench::BodySegments(), wall);
            if (minute != 1 && minute != 10 && minute != 60) continue;
            const std::string at = std::to_string(minute) + "min";
            state.counters["heap_MiB_" + at] = f.heap / (1 << 20);
            state.counters["rss_MiB_" + at] = f.resident / (1 << 20);
            // Bots keep eating, so bodies grow: memory that follows the segments is not piling up.
            state.counters["segments_" + at] = bench::BodySegments();
            if (minute == 1) {
                first = f.heap;
                firstResident = f.resident;
            } else {
                state.counters["heap_vs_1min_" + at] = f.heap / first;
                state.counters["rss_vs_1min_" + at] = f.resident / firstResident;
            }
        }
    }
}
BENCHMARK(BM_ArenaMemoryOverTime)->ArgName("minutes")->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
