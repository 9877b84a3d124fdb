// The population: class counts and point ranges, ids and names, replacements, the player's snake,
// placements and the spawn effect's lifetime.

#include <gtest/gtest.h>

#include <cmath>

#include "arena_fixture.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

namespace {

using arena_test::Arena;
using core::Vec3;

// A snake object that carries the fields the population writes, without the snake's behaviour.
core::Template QuietSnake(Vec3 at) {
    // at is captured by value, so the template can be kept and run long after QuietSnake returns.
    return [at](core::Engine& e) -> core::GameObject& {
        core::GameObject& root = e.Create("Snake");
        root.SetPosition(at);
        // Disabled as soon as it is added: the tests compare fields such as points and snakeId,
        // which a running snake could change between the spawn and the check.
        root.AddComponent<Snake>().SetEnabled(false);
        e.Create("Head", &root).AddComponent<SnakeHead>().SetEnabled(false);
        return root;
    };
}

core::Template Effect() {
    return [](core::Engine& e) -> core::GameObject& { return e.Create("SpawnEffect"); };
}

struct Crowd : Arena {
    // templateAt is the template's own position, on which the placements are centred; it stays at
    // the origin except in the test that measures distances.
    explicit Crowd(Vec3 templateAt = Vec3(0.0f), float radius = 400.0f) : Arena(true, radius) {
        population->snakeObjectTemplate = QuietSnake(templateAt);
        population->spawnEffect = Effect();
        population->boatSnakeName = {"Ann", "Bob", "Cy"};
    }
    // No check is made here: i must lie inside the list and that object must carry a Snake at its
    // root, so callers test the size first or loop up to it.
    Snake& Bot(std::size_t i) { return *population->snakes[i]->GetComponent<Snake>(); }
    int Effects() const {
        int n = 0;
        engine.ForEachObject([&](core::GameObject& o) { n += o.name() == "SpawnEffect" && !o.removing(); });
        return n;
    }
};

TEST(Population, DefaultClassesArriveWithinTwoSecondsWithIdsInOrderOfCreation) {
    Crowd c;
    c.population->SpawnPopulation();
    c.Seconds(0.48);
    EXPECT_TRUE(c.population->snakes.empty()) << "no bot before half a second";
    c.Seconds(1.6);
    // Stops the test on a wrong count, because the loop below indexes 35 entries through Bot.
    ASSERT_EQ(c.population->snakes.size(), 35u);
    int small = 0, medium = 0, big = 0;
    for (std::size_t i = 0; i < 35; ++i) {
        const Snake& s = c.Bot(i);
        EXPECT_EQ(s.snakeId, static_cast<int>(i));
        EXPECT_FALSE(s.isPlayer);
        EXPECT_FALSE(s.object().GetComponentInChildren<SnakeHead>()->IsPlayer);
        EXPECT_TRUE(s.snakeName == "Ann" || s.snakeName == "Bob" || s.snakeName == "Cy") << s.snakeName;
        // The ranges leave gaps, 1000 to 1099 and 2000 to 2099, so a bot with 1050 points would be
        // counted nowhere and the sums below would fall short.
        small += s.points >= 250 && s.points <= 999;
        medium += s.points >= 1100 && s.points <= 1999;
        big += s.points >= 2100 && s.points <= 4999;
    }
    EXPECT_EQ(small, 20);
    EXPECT_EQ(medium, 10);
    EXPECT_EQ(big, 5);
}

TEST(Population, AClassOfZeroSpawnsNoneOfIt) {
    struct Case {
        int small, medium, big;
    };
    for (const Case k : {Case{0, 10, 5}, Case{20, 0, 0}, Case{0, 0, 0}, Case{1, 1, 1}}) {
        Crowd c;
        c.population->small = k.small;
        c.population->medium = k.medium;
        c.population->big = k.big;
        c.population->SpawnPopulation();
        c.Seconds(2.1);
        EXPECT_EQ(c.population->snakes.size(), static_cast<std::size_t>(k.small + k.medium + k.big));
        for (std::size_t i = 0; i < c.population->snakes.size(); ++i) {
            const int p = c.Bot(i).points;
            // Without small bots the lowest class left starts at 1100; without big ones the
            // highest ends at 1999.
            if (!k.small) {
                EXPECT_GE(p, 1100);
            }
            if (!k.big) {
                EXPECT_LE(p, 1999);
            }
        }
    }
}

TEST(Population, ReplacementTakesTheSlotAndAnIdPastTheListIsAppended) {
    Crowd c;
    for (int i = 0; i < 3; ++i) c.population->SpawnSnake(500);
    core::GameObject* old = c.population->snakes[1].get();
    c.population->SpawnSnakeAfterDie(1500, 1);
    ASSERT_EQ(c.population->snakes.size(), 3u);
    EXPECT_NE(c.population->snakes[1].get(), old);
    EXPECT_TRUE(old->activeSelf()) << "the replaced bot is not touched";
    EXPECT_EQ(c.Bot(1).snakeId, 1);
    EXPECT_EQ(c.Bot(1).points, 1500);
    // Neither id has a slot: 7 lies past the end and -1 before the start. The new bot gets the old
    // size as its id, so the ids become 3 and then 4.
    for (int id : {7, -1}) {
        const std::size_t before = c.population->snakes.size();
        c.population->SpawnSnakeAfterDie(800, id);
        ASSERT_EQ(c.population->snakes.size(), before + 1) << id;
        EXPECT_EQ(c.Bot(before).snakeId, static_cast<int>(before)) << id;
    }
}

TEST(Population, PlayersSnakeIsOffForOneSecondNamedYouAndNotInTheList) {
    Crowd c;
    c.population->SpawnPlayerSnack(300);
    ASSERT_TRUE(c.gm->playerSnake);
    core::GameObject& player = *c.gm->playerSnake.get();
    const Snake& s = *player.GetComponent<Snake>();
    EXPECT_FALSE(player.activeSelf());
    EXPECT_EQ(s.snakeName, "You");
    EXPECT_EQ(s.points, 300);
    EXPECT_TRUE(s.isPlayer);
    EXPECT_TRUE(player.GetComponentInChildren<SnakeHead>()->IsPlayer);
    EXPECT_TRUE(c.population->snakes.empty());
    EXPECT_EQ(c.Effects(), 1) << "the effect plays during the waiting second";
    // 0.98 s is just short of the second and 0.04 s more makes 1.02, which brackets the switch
    // without depending on the exact frame.
    c.Seconds(0.98);
    EXPECT_FALSE(player.activeSelf());
    c.Seconds(0.04);
    EXPECT_TRUE(player.activeSelf());
}

TEST(Population, BotsCrowdTowardTheRimThePlayerSpreadsOverTheDisc) {
    const Vec3 at(10.0f, 2.0f, -5.0f);
    Crowd c(at, 100.0f);
    double bots = 0, players = 0;
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
        c.population->SpawnSnake(300);
        const Vec3 p = c.population->snakes.back()->position();
        EXPECT_FLOAT_EQ(p.y, 4.0f) << "twice the template's height";
        const float r = std::hypot(p.x - at.x, p.z - at.z);
        ASSERT_LE(r, 100.0f + 1e-3f);
        bots += r;
        c.population->SpawnPlayerSnack(300);
        const Vec3 q = c.gm->playerSnake->position();
        players += std::hypot(q.x - at.x, q.z - at.z);
    }
    // Mean distance from the centre: pi/4 of the radius for sphere points seen from above, 2/3
    // for points uniform in the disc.
    EXPECT_NEAR(bots / n, 100.0 * M_PI / 4.0, 2.5);
    // With 1500 samples the mean's own error is about 0.6, so 2.5 leaves room for chance, while
    // the two expected means, 78.5 and 66.7, stay far enough apart that a mixed-up placement rule
    // fails.
    EXPECT_NEAR(players / n, 100.0 * 2.0 / 3.0, 2.5);
}

TEST(Population, SpawnEffectIsRemovedTwoSecondsPlusAMillisecondPerFifteenPoints) {
    struct Case {
        int points;
        double alive, gone;
    };
    // 300 points give 2 s + 20 ms = 2.02 s and 4999 give 2 s + 333 ms = 2.33 s; alive and gone lie
    // on either side of those moments.
    for (const Case k : {Case{300, 1.99, 2.06}, Case{4999, 2.30, 2.37}}) {
        Crowd c;
        c.population->SpawnSnake(k.points);
        c.Seconds(k.alive);
        EXPECT_EQ(c.Effects(), 1) << k.points;
        c.Seconds(k.gone - k.alive);
        EXPECT_EQ(c.Effects(), 0) << k.points;
    }
}

}  // namespace
