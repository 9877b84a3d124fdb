// One simulated frame of a running match, headless, with the player on autoplay: the default
// arena (35 bots, the food and power-up fields of assets/arena.json, radius 400), and the same at
// 10x and 100x (every count scaled, the radius by the square root so the density stays). The
// second argument picks the scans: 1 the grids, 0 the plain loops.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/runner/game.h"
#include "bots/population.h"
#include "flow/game_manager.h"
#include "pickups/arena_scan.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "scenes/game_scene.h"

namespace {

constexpr int kScaledScene = 90;

struct Match {
    std::unique_ptr<app::Game> game;
    int things = 0;  // bots, pellets and power-ups at the start of the measured frames
};

Match StartMatch(int scale, bool grid) {
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 42;
    o.seedGiven = true;
    o.profileDir = (std::filesystem::temp_directory_path() / "snake-arena-bench").string();
    std::filesystem::create_directories(o.profileDir);
    ArenaScan::plainLoopsOnly = !grid;
    Match m;
    m.game = std::make_unique<app::Game>(o);
    core::Engine& e = m.game->engine();
    const float radius = 400.0f * std::sqrt(static_cast<float>(scale));
    e.RegisterScene(kScaledScene, "ScaledArena", [scale, radius](core::Engine& engine) {
        scenes::BuildGameScene(engine);
        Population& p = *Population::instance;
        p.small *= scale;
        p.medium *= scale;
        p.big *= scale;
        FoodManager::instance->foodQuantity *= scale;
        FoodManager::instance->spawnRange = radius;
        PowerManager::instance->PowerQuantity *= scale;
        PowerManager::instance->spawnRange = radius;
    });
    // The splash writes the first-run progress; then the scaled game scene replaces the game scene.
    while (e.activeSceneIndex() != scenes::kGameScene) m.game->Frame(1.0 / 60.0);
    e.LoadScene(kScaledScene);
    m.game->Frame(1.0 / 60.0);
    // Match start wrote 400; the scaled arena's bots spawn and turn back at the scaled rim.
    Population::instance->spawnCircleLenght = radius;
    for (int i = 0; i < 60 * 4; ++i) m.game->Frame(1.0 / 60.0);  // every bot has arrived and grown
    m.things = static_cast<int>(Population::instance->snakes.size()) + FoodManager::instance->foodQuantity +
               PowerManager::instance->PowerQuantity;
    ArenaScan::plainLoopsOnly = false;
    return m;
}

void BM_ArenaFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Match m = StartMatch(scale, state.range(1) != 0);
    for (auto _ : state) m.game->Frame(1.0 / 60.0);
    state.counters["things"] = m.things;
    state.counters["objects"] = static_cast<double>(m.game->engine().objectCount());
    state.counters["ns_per_thing"] =
        benchmark::Counter(static_cast<double>(m.things) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every run replays the same seeded match over the same window of frames after the warm-up (the
// match keeps changing as it plays, so a run measuring more frames would measure a different arena).
// Repetitions give a median that rides out a busy machine.
constexpr int kWindow = 300;  // 5 s of play
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({1, 1})->Args({10, 1})->Iterations(kWindow)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({1, 0})->Args({10, 0})->Iterations(kWindow)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArenaFrame)->ArgNames({"scale", "grid"})->Args({100, 1})->Iterations(kWindow / 5)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
