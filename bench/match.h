#pragma once
// A running headless match for the benchmarks: the default arena of assets/arena.json, or the same
// with every count multiplied by `scale` and the radius by its square root (the density stays),
// after Play and 4 s of play with the player on autoplay.

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/runner/game.h"
#include "app/runner/keep_playing.h"
#include "bots/population.h"
#include "flow/game_manager.h"
#include "pickups/arena_scan.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "scenes/game_scene.h"
#include "snakes/snake.h"

namespace bench {

inline constexpr int kScaledScene = 90;

// Body segments of every snake in the arena, the player's included, heads not counted. The one
// place that knows how a snake holds its body, so a change of that shape is adapted here only.
inline int BodySegments() {
    std::size_t segments = 0;
    const auto add = [&segments](const Snake* s) {
        if (s && !s->snakePieces.empty()) segments += s->snakePieces.size() - 1;
    };
    for (const core::ObjectRef& bot : Population::instance->snakes) add(bot ? bot->GetComponent<Snake>() : nullptr);
    add(Snake::player.live());
    return static_cast<int>(segments);
}

// Matches started in this process: the pool keeps the memory of earlier ones for reuse, so only
// the first match of a process shows what a match costs in memory.
inline int matchesStarted = 0;

struct Match {
    std::unique_ptr<app::Game> game;
    int things = 0;  // bots, pellets and power-ups at the start of the measured frames
};

// `atMenu` runs once the scaled scene is up, just before Play. `pellets` false lays out no food field
// (dying snakes still drop theirs), to tell the pellets' share of a figure from the rest.
inline Match StartMatch(int scale, bool grid = true, const std::function<void(core::Engine&)>& atMenu = {},
                        bool pellets = true) {
    ++matchesStarted;
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 42;
    o.seedGiven = true;
    // A folder per process: two runs side by side must not share one profile.
    o.profileDir =
        (std::filesystem::temp_directory_path() / ("snake-arena-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(o.profileDir);
    ArenaScan::plainLoopsOnly = !grid;
    Match m;
    m.game = std::make_unique<app::Game>(o);
    core::Engine& e = m.game->engine();
    const float radius = 400.0f * std::sqrt(static_cast<float>(scale));
    e.RegisterScene(kScaledScene, "ScaledArena", [scale, radius, pellets](core::Engine& engine) {
        scenes::BuildGameScene(engine);
        Population& p = *Population::instance;
        p.small *= scale;
        p.medium *= scale;
        p.big *= scale;
        FoodManager::instance->foodQuantity *= pellets ? scale : 0;
        FoodManager::instance->spawnRange = radius;
        PowerManager::instance->PowerQuantity *= scale;
        PowerManager::instance->spawnRange = radius;
    });
    // The splash writes the first-run progress; then the scaled game scene replaces the game scene.
    while (e.activeSceneIndex() != scenes::kGameScene) m.game->Frame(1.0 / 60.0);
    e.LoadScene(kScaledScene);
    m.game->Frame(1.0 / 60.0);
    if (atMenu) atMenu(e);
    app::KeepPlaying(e);  // Play, from the scaled scene's menu
    // Match start wrote 400; the scaled arena's bots spawn and turn back at the scaled rim.
    Population::instance->spawnCircleLenght = radius;
    for (int i = 0; i < 60 * 4; ++i) m.game->Frame(1.0 / 60.0);  // every bot has arrived and grown
    m.things = static_cast<int>(Population::instance->snakes.size()) + FoodManager::instance->foodQuantity +
               PowerManager::instance->PowerQuantity;
    ArenaScan::plainLoopsOnly = false;
    return m;
}

}  // namespace bench
