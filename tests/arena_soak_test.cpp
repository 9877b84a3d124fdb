// Whole matches, headless, with the player on autoplay: the grid scans and the plain loops give
// the same match frame by frame, and a long match keeps its counts bounded. The soak's length comes
// from SNAKE_SOAK_SECONDS (default 120 s of game time; scripts/soak.sh runs 30 minutes under the
// sanitizers).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/runner/game.h"
#include "bots/population.h"
#include "flow/game_manager.h"
#include "app/runner/keep_playing.h"
#include "pickups/arena_scan.h"
#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "pickups/power.h"
#include "pickups/power_manager.h"
#include "snakes/snake.h"

namespace {

app::Options MatchOptions(std::uint64_t seed) {
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = seed;
    o.seedGiven = true;
    o.profileDir = (std::filesystem::temp_directory_path() / ("snake-arena-soak-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(o.profileDir);
    return o;
}

// Every object's name, activity, tag and pose, folded into one number per frame.
std::uint64_t Fingerprint(core::Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    engine.ForEachObject([&](core::GameObject& o) {
        mix(std::hash<std::string>{}(o.name()));
        mix(std::hash<std::string>{}(o.tag()));
        mix(o.activeInHierarchy());
        const core::Vec3 p = o.position();
        mix(bits(p.x));
        mix(bits(p.z));
        mix(bits(o.localScale()));
        if (const Snake* s = o.GetComponent<Snake>()) mix(static_cast<std::uint64_t>(s->points));
    });
    return h;
}

std::vector<std::uint64_t> RecordMatch(bool plainLoops, int frames) {
    ArenaScan::plainLoopsOnly = plainLoops;
    std::vector<std::uint64_t> out;
    {
        app::Game game(MatchOptions(1234));
        for (int i = 0; i < frames; ++i) {
            app::KeepPlaying(game.engine());
            game.Frame(1.0 / 60.0);
            out.push_back(Fingerprint(game.engine()));
        }
        EXPECT_TRUE(ArenaScan::instance && ArenaScan::instance->useGrid == !plainLoops);
    }
    ArenaScan::plainLoopsOnly = false;
    return out;
}

TEST(ArenaScanPaths, GridAndPlainLoopsPlayTheSameSeededMatchFrameByFrame) {
    const int frames = 60 * 25;  // the bots' first deaths and many pickups fall in this span
    const auto grid = RecordMatch(false, frames);
    const auto plain = RecordMatch(true, frames);
    ASSERT_EQ(grid.size(), plain.size());
    for (std::size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(grid[i], plain[i]) << "first difference at frame " << i + 1;
}

struct Counts {
    int fieldPellets = 0, fieldPowers = 0, droppedPowers = 0, bots = 0;
    float oldestDrop = 10.0f;  // least timerToDestroy among dropped power-ups
};

Counts Count(core::Engine& engine) {
    Counts c;
    engine.ForEachObject([&](core::GameObject& o) {
        if (o.removing()) return;
        if (const Snake* s = o.GetComponent<Snake>(); s && o.activeInHierarchy() && !s->isPlayer && !s->dieing) ++c.bots;
    });
    if (const FoodManager* field = FoodManager::instance) {
        for (const Food* f : field->Pellets()) c.fieldPellets += f->deathFood ? 0 : 1;
    }
    if (const PowerManager* field = PowerManager::instance) {
        for (const Power* p : field->Powers()) {
            if (!p->isDeathPower) {
                ++c.fieldPowers;
            } else {
                ++c.droppedPowers;
                c.oldestDrop = std::min(c.oldestDrop, p->timerToDestroy);
            }
        }
    }
    return c;
}

TEST(ArenaSoak, LongMatchKeepsEveryCountBounded) {
    const char* env = std::getenv("SNAKE_SOAK_SECONDS");
    const double seconds = env ? std::atof(env) : 120.0;
    app::Game game(MatchOptions(99));
    core::Engine& engine = game.engine();
    const int frames = static_cast<int>(seconds * 60.0);
    int playerDeaths = 0;
    bool wasDead = false;
    for (int i = 0; i < frames; ++i) {
        app::KeepPlaying(engine);
        game.Frame(1.0 / 60.0);
        const GameManager* gm = GameManager::instance;
        ASSERT_TRUE((gm && FoodManager::instance && PowerManager::instance && Population::instance) || i < 60);
        if (!gm) continue;
        if (gm->isDie && !wasDead) ++playerDeaths;
        wasDead = gm->isDie;
        if (i % 60 != 59 || engine.clock().time < 3.0) continue;  // once a second, after the bots arrived
        const Counts c = Count(engine);
        const auto listed = static_cast<int>(Population::instance->snakes.size());
        ASSERT_EQ(c.fieldPellets, FoodManager::instance->foodQuantity) << "at " << engine.clock().time << " s";
        ASSERT_EQ(c.fieldPowers, PowerManager::instance->PowerQuantity) << "at " << engine.clock().time << " s";
        // A dropped power-up lives 10 s and then shrinks away for 0.3 s.
        ASSERT_GT(c.oldestDrop, -0.35f) << "at " << engine.clock().time << " s";
        ASSERT_EQ(c.bots, listed + playerDeaths) << "at " << engine.clock().time << " s";
        ASSERT_LT(engine.objectCount(), 60000u);
    }
    RecordProperty("playerDeaths", playerDeaths);
}

}  // namespace
