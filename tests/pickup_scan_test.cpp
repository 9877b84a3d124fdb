// The pellets' and power-ups' pickup scan, on both scan paths: the reach is strict, the first head
// in tag order wins, growing pickups are untouchable, the magnet's reach is everyone's, and the
// pull-in reports at once and removes the pellet about 0.3 s later. Then the grid path against the
// plain loops: on random layouts, and as the pickups' grid is kept up to date while pellets come, go
// and move, and across a scene load; and the pickups' grid itself against one built afresh.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arena_fixture.h"
#include "headless_game.h"
#include "pickups/point_grid.h"
#include "scenes/game_scene.h"

namespace {

using arena_test::Arena;
using arena_test::Eater;
using core::Vec3;

class PickupScan : public ::testing::TestWithParam<bool> {
protected:
    Arena arena{GetParam()};
};

TEST_P(PickupScan, ReachIsStrictAndMeasuredInThreeDimensions) {
    struct Case {
        const char* what;
        Vec3 head;
        float reach;
        bool taken;
    };
    const Case cases[] = {
        {"just inside", {14.99f, 0, 0}, 15.0f, true},
        {"exactly at the reach", {15.0f, 0, 0}, 15.0f, false},
        {"height counts (9-12-15 triangle)", {12.0f, 9.0f, 0}, 15.0f, false},
        {"height inside", {12.0f, 8.9f, 0}, 15.0f, true},
        {"magnet reach", {0, 0, 29.9f}, 30.0f, true},
        {"magnet reach exact", {0, 0, 30.0f}, 30.0f, false},
    };
    for (const Case& c : cases) {
        arena.gm->foodPickupDistance = c.reach;
        Eater& eater = arena.Head(c.head);
        Food& pellet = arena.Pellet(Vec3(0.0f));
        arena.Frames(1);
        EXPECT_EQ(eater.food.size(), c.taken ? 1u : 0u) << c.what;
        arena.engine.Remove(eater.object());
        arena.food->Remove(pellet);
        arena.Frames(1);
    }
}

TEST_P(PickupScan, FirstHeadInTagOrderTakesThePelletEvenWhenALaterOneIsNearer) {
    Eater& far = arena.Head({10, 0, 0});
    Eater& near = arena.Head({1, 0, 0});
    Food& pellet = arena.Pellet(Vec3(0.0f));
    arena.Frames(1);
    EXPECT_EQ(far.food, std::vector<float>{1.0f});
    EXPECT_TRUE(near.food.empty());
    EXPECT_TRUE(pellet.isCatch);
    arena.Frames(30);
    EXPECT_TRUE(near.food.empty()) << "a caught pellet reports once";
}

TEST_P(PickupScan, GrowingPelletIsUntouchableUntilItsGrowInEnds) {
    Eater& eater = arena.Head({3, 0, 0});
    arena.Pellet(Vec3(0.0f), false);
    arena.Seconds(0.45);
    EXPECT_TRUE(eater.food.empty());
    arena.Seconds(0.1);
    EXPECT_EQ(eater.food.size(), 1u);
}

TEST_P(PickupScan, MagnetReachIsSharedByEveryHead) {
    Eater& bot = arena.Head({20, 0, 0});
    arena.Pellet(Vec3(0.0f));
    arena.Frames(1);
    EXPECT_TRUE(bot.food.empty());
    arena.gm->foodPickupDistance = 30.0f;
    arena.Frames(1);
    EXPECT_EQ(bot.food.size(), 1u);
}

// As the player's snake does: from the magnet on, every head's reach is 30.
struct MagnetEater : Eater {
    void PowerCount(const std::string& name) override {
        Eater::PowerCount(name);
        if (name == "Magnet") GameManager::instance->foodPickupDistance = 30.0f;
    }
};

TEST_P(PickupScan, MagnetTakenInThePassWidensTheReachOfThePickupsAfterItAtOnce) {
    Food& before = arena.Pellet({0, 0, 40});
    arena.power->SpawnPowerFix(1.0f, {0, 0, 10});  // entry 1: a magnet
    Food& after = arena.Pellet({0, 0, 0});
    arena.Seconds(0.3);  // the power-up's grow-in
    MagnetEater& eater = arena.Head<MagnetEater>({0, 0, 20});  // both pellets 20 away
    arena.Frames(1);
    EXPECT_EQ(eater.powers, std::vector<std::string>{"Magnet"});
    EXPECT_TRUE(after.isCatch) << "asked after the magnet in the same pass";
    EXPECT_FALSE(before.isCatch) << "asked before the magnet";
    arena.Frames(1);
    EXPECT_TRUE(before.isCatch);
    EXPECT_EQ(eater.food.size(), 2u);
}

TEST_P(PickupScan, PullInReportsAtOnceFollowsTheHeadAndReplacesAFieldPellet) {
    Eater& eater = arena.Head({10, 0, 0});
    Food& pellet = arena.Pellet(Vec3(0.0f));
    const std::uint64_t made = pellet.sequence();
    arena.Frames(1);
    ASSERT_EQ(eater.food.size(), 1u);
    EXPECT_TRUE(pellet.beingEat);
    arena.HeadOf(eater).SetLocalPosition({20, 0, 0});  // the head moves on; the pellet follows
    // 1/60 s per step over 0.3 s, two steps in the frame of capture: gone after 18 frames.
    arena.Frames(16);
    ASSERT_TRUE(pellet.live());
    EXPECT_GT(pellet.position().x, 15.0f);
    EXPECT_LT(pellet.position().y, -0.8f) << "the goal is one unit below the head";
    EXPECT_LT(pellet.scale(), 1.0f) << "it shrinks as it goes";
    arena.Frames(1);
    EXPECT_EQ(arena.CountFood(), 1) << "a field pellet is replaced one for one";
    Food& replacement = arena.Newest();
    EXPECT_GT(replacement.sequence(), made) << "the eaten pellet is gone";
    EXPECT_FLOAT_EQ(replacement.foodValue, 1.0f);
    EXPECT_FALSE(replacement.deathFood);
    EXPECT_FALSE(replacement.beingEat);
    arena.Seconds(0.6);
    EXPECT_FLOAT_EQ(replacement.scale(), 2.0f) << "a pellet on a used entry grows in like any other";
}

// A pellet's entry holds the next pellet made once it leaves the field, so a flight cut short
// must leave that pellet alone.
TEST_P(PickupScan, APelletTakenOutDuringItsPullInLeavesTheNextPelletOnItsEntryAlone) {
    Eater& eater = arena.Head({10, 0, 0});
    Food& pellet = arena.Pellet(Vec3(0.0f));
    arena.Frames(2);
    ASSERT_TRUE(pellet.beingEat);
    arena.food->Remove(pellet);
    Food& next = arena.Pellet({-30, 0, 0});
    ASSERT_EQ(&next, &pellet) << "the freed entry is used again";
    arena.Seconds(1.0);
    EXPECT_TRUE(next.live());
    EXPECT_EQ(next.position(), Vec3(-30, 0, 0));
    EXPECT_FLOAT_EQ(next.scale(), 2.0f) << "neither the flight nor the shrink reached it";
    EXPECT_EQ(arena.CountFood(), 1) << "the cut flight replaced nothing";
    EXPECT_EQ(eater.food.size(), 1u);
}

TEST_P(PickupScan, DeathFoodIsNotReplacedAndShowsItsDeathLook) {
    arena.food->SpawnFoodWhenDie(1.0f, {5, 0, 5}, false);
    Food& pellet = arena.Newest();
    EXPECT_EQ(pellet.position(), Vec3(5, 0, 5));
    EXPECT_TRUE(pellet.spriteRenderer.deathLookShown());
    EXPECT_TRUE(pellet.spriteRenderer.shown());
    arena.Seconds(0.6);  // grow-in
    Eater& eater = arena.Head({5, 0, 6});
    arena.Seconds(0.5);
    EXPECT_EQ(eater.food.size(), 1u);
    EXPECT_EQ(arena.CountFood(), 0);
}

TEST_P(PickupScan, PowerUpReportsItsKindsNameAndBotsToo) {
    const std::pair<Power::powerType, const char*> kinds[] = {
        {Power::powerType::Coin, "Coin"}, {Power::powerType::Visibility, "Visibility"},
        {Power::powerType::Megnet, "Magnet"}, {Power::powerType::FiveX, "5x"},
        {Power::powerType::Accelarator, "Accelarator"}};
    for (const auto& [kind, name] : kinds) {
        arena.power->powers = {arena_test::TestPower(kind), arena_test::TestPower(kind)};
        arena.power->SpawnPowerFix(1.0f, {0, 0, 0});
        arena.Seconds(0.3);
        Eater& eater = arena.Head({0, 0, 14.9f});
        arena.Frames(1);
        EXPECT_EQ(eater.powers, std::vector<std::string>{name});
        arena.engine.Remove(eater.object());
        arena.Seconds(0.5);
    }
}

TEST_P(PickupScan, DroppedPowerUpShrinksAwayAfterTenSecondsAndIsRemoved) {
    arena.power->SpawnPowerFix(1.0f, {50, 0, 50});
    ASSERT_EQ(arena.Powers().size(), 1u);
    Power* p = arena.Powers()[0];
    EXPECT_TRUE(p->isDeathPower);
    EXPECT_EQ(p->_powersType, Power::powerType::Megnet) << "entry 1 of the list is the dropped kind";
    EXPECT_EQ(p->position(), Vec3(50, 0, 50));
    arena.Seconds(9.9);
    EXPECT_FALSE(p->destruction);
    arena.Seconds(0.2);
    EXPECT_TRUE(p->destruction);
    arena.Seconds(0.4);
    EXPECT_TRUE(arena.Powers().empty()) << "removed, not left switched off";
}

TEST_P(PickupScan, TakenFieldPowerUpIsReplacedDroppedOneIsNot) {
    arena.power->spawnRange = 0.0f;  // field power-ups at the origin
    arena.power->SpawnPower(1.0f);
    arena.power->SpawnPowerFix(1.0f, {0, 0, 0});
    arena.Seconds(0.3);
    Eater& eater = arena.Head({1, 0, 0});
    arena.Frames(1);
    EXPECT_EQ(eater.powers.size(), 2u);
    arena.HeadOf(eater).SetLocalPosition({1000, 0, 0});
    arena.Seconds(0.5);
    const auto left = arena.Powers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]->isDeathPower);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PickupScan, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& path) { return path.param ? "Grid" : "PlainLoops"; });

}  // namespace

namespace {

// The grid's answers against the plain loops' on random layouts: negative and far coordinates,
// crowded cells, both reaches, points on top of each other and heights that matter.
TEST(ArenaScanGrid, AnswersLikeThePlainLoopsOnRandomLayouts) {
    Arena arena(true);
    core::Random& r = arena.engine.random();
    for (int i = 0; i < 300; ++i) {
        const float spread = i % 3 == 0 ? 40.0f : 900.0f;
        arena.Head({r.Range(-spread, spread), r.Range(-2.0f, 2.0f), r.Range(-spread, spread)});
        for (int k = 0; k < 6; ++k) arena.Pellet({r.Range(-spread, spread), 0.0f, r.Range(-spread, spread)}, false);
    }
    arena.Pellet({5, 0, 5}, false);
    arena.Pellet({5, 0, 5}, false);
    int found = 0;
    for (int q = 0; q < 3000; ++q) {
        const float spread = q % 2 ? 60.0f : 950.0f;
        const Vec3 p{r.Range(-spread, spread), r.Range(-1.0f, 1.0f), r.Range(-spread, spread)};
        const float reach = q % 5 == 0 ? 30.0f : 15.0f;
        arena.scan->useGrid = false;
        core::GameObject* head = arena.scan->FirstHeadWithin(p, reach);
        const Food* pellet = arena.scan->LastFoodWithin(p, 7.0f);
        arena.scan->useGrid = true;
        ASSERT_EQ(arena.scan->FirstHeadWithin(p, reach), head) << q;
        ASSERT_EQ(arena.scan->LastFoodWithin(p, 7.0f), pellet) << q;
        found += (head != nullptr) + (pellet != nullptr);
    }
    EXPECT_GT(found, 1000) << "the layouts must actually put things within reach";
}

// Asks the bots' question at every point on both paths and expects the same pellet; returns how
// many points had one in sight.
int ExpectPathsAgree(ArenaScan& scan, const std::vector<Vec3>& points, const char* what) {
    int found = 0;
    for (const Vec3& p : points) {
        scan.useGrid = false;
        const Food* plain = scan.LastFoodWithin(p, 7.0f);
        scan.useGrid = true;
        EXPECT_EQ(scan.LastFoodWithin(p, 7.0f), plain) << what << " at " << p.x << ", " << p.z;
        found += plain != nullptr;
    }
    return found;
}

std::vector<Vec3> Lattice(const Vec3& centre, float half) {
    std::vector<Vec3> out;
    for (float z = -half; z <= half; z += 1.5f) {
        for (float x = -half; x <= half; x += 1.5f) out.push_back(centre + Vec3(x, 0.0f, z));
    }
    return out;
}

// The pickups' grid is never rebuilt, so every way a pellet joins, leaves or moves must reach it.
TEST(ArenaScanGrid, KeptUpToDateAsPelletsComeGoAndMove) {
    using Check = void (*)(Arena&, const char*);
    struct Case {
        const char* what;
        void (*play)(Arena&, Check);
    };
    static const Check check = [](Arena& a, const char* what) {
        EXPECT_GT(ExpectPathsAgree(*a.scan, Lattice({0, 0, 0}, 24.0f), what), 0) << what << ": nothing in sight";
    };
    const Case cases[] = {
        {"a pellet removed and another laid in the same frame",
         [](Arena& a, Check c) {
             Food* old = &a.Pellet({0, 0, 0});
             a.Pellet({3, 0, 0});
             a.Frames(1);
             for (int i = 0; i < 4; ++i) {  // removed memory may come back as the next pellet
                 a.food->Remove(*old);
                 old = &a.Pellet({0, 0, static_cast<float>(i)});
                 a.Pellet({-4.0f - static_cast<float>(i), 0, 2});
                 a.Frames(1);
                 c(a, "after the swap");
             }
         }},
        {"pellets pulled across cells into a head",
         [](Arena& a, Check c) {
             a.Pellet({-6, 0, 4});
             a.Pellet({-3, 0, 6});
             a.gm->foodPickupDistance = 30.0f;  // the magnet's reach: a long flight
             a.Head({21, 0, -17});
             a.Pellet({0, 0, 0});
             a.Pellet({2, 0, -5});
             for (int i = 0; i < 20; ++i) {
                 a.Frames(1);
                 c(a, "during the pull-in");
             }
         }},
        {"most pellets removed at once, so the pickups are numbered again",
         [](Arena& a, Check c) {
             std::vector<Food*> laid;
             for (int i = 0; i < 150; ++i) {
                 laid.push_back(&a.Pellet({static_cast<float>(i % 15) * 3.0f - 21.0f, 0, static_cast<float>(i / 15) * 4.0f - 20.0f}));
             }
             a.Frames(1);
             c(a, "before");
             for (int i = 0; i < 150; ++i) {
                 if (i % 5 != 0) a.food->Remove(*laid[static_cast<std::size_t>(i)]);
             }
             a.Frames(2);
             c(a, "after the removals");
             for (int i = 0; i < 10; ++i) a.Pellet({static_cast<float>(i) * 4.0f - 20.0f, 0, 1});
             a.Frames(1);
             c(a, "with new pellets after the renumbering");
         }},
        {"a pellet laid between two searches of one frame",
         [](Arena& a, Check c) {
             a.Pellet({5, 0, 5});
             a.Frames(1);
             c(a, "before");
             a.Pellet({1, 0, 1});
             c(a, "just after it was laid");
         }},
    };
    for (const Case& k : cases) {
        Arena arena(true);
        k.play(arena, check);
    }
}

// A switched-off field's pellets are found by neither path, as switched-off objects were not.
TEST(ArenaScanGrid, ASwitchedOffFieldsPelletsAreNotFound) {
    Arena a(true);
    a.Pellet({2, 0, 1});
    const Food& pellet = a.Pellet({-3, 0, 0});  // the later of the two in sight
    for (bool on : {false, true}) {
        a.food->object().SetActive(on);
        a.Frames(1);
        for (bool grid : {false, true}) {
            a.scan->useGrid = grid;
            EXPECT_EQ(a.scan->LastFoodWithin({1, 0, 0}, 7.0f), on ? &pellet : nullptr) << on << grid;
        }
    }
}

class ArenaScanReload : public testing_support::HeadlessGameTest {
protected:
    ArenaScanReload() : HeadlessGameTest("scan reload") {}

    // Around every pellet and every head of the running match.
    void ExpectPathsAgreeInTheMatch(const char* what) {
        core::Engine& e = game_->engine();
        ASSERT_NE(ArenaScan::instance, nullptr);
        std::vector<Vec3> points;
        for (const Food* f : FoodManager::instance->Pellets()) points.push_back(f->position() + Vec3(3.0f, 0.0f, -2.0f));
        for (core::GameObject* o : e.FindWithTag("Snake")) points.push_back(o->position());
        EXPECT_GT(ExpectPathsAgree(*ArenaScan::instance, points, what), 100) << what;
    }
};

// A load removes the whole arena, scan and pickups together, and builds a new one.
TEST_F(ArenaScanReload, AnswersLikeThePlainLoopsAfterTheArenaIsBuiltAgain) {
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 11;
    LaunchWith(o, "ads off\nseconds 0.6\nframes 2\nclick OnPlayButton\nseconds 2");
    ExpectPathsAgreeInTheMatch("first match");
    game_->engine().LoadScene(scenes::kGameScene);
    Run("frames 2\nclick OnPlayButton\nseconds 2");
    ExpectPathsAgreeInTheMatch("after the load");
}

// The kept grid against a grid built afresh from the points it holds, through puts, moves within
// and across cells, drops and clears: points crowded into a few cells fill buckets past their own
// block, so points leave from the middle of long chains.
TEST(LivePointGrid, FindsWhatAGridBuiltFromItsPointsFinds) {
    struct Case {
        const char* what;
        float spread;  // points fall in a square of this half size
        std::uint32_t ids;
    };
    const Case cases[] = {
        {"crowded into a few cells", 20.0f, 120},
        {"spread over an arena", 400.0f, 300},
        {"a few far apart", 5000.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LivePointGrid live(16.0f);
        std::map<std::uint32_t, Vec3> held;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-c.spread, c.spread);
        std::uniform_int_distribution<std::uint32_t> pickId(0, c.ids - 1);
        std::uniform_int_distribution<int> pickOp(0, 99);
        for (int step = 0; step < 3000; ++step) {
            const std::uint32_t id = pickId(random);
            const int op = pickOp(random);
            if (op < 55) {
                const Vec3 p(place(random), 0.0f, place(random));
                live.Put(id, p);
                held[id] = p;
            } else if (op < 70 && held.count(id)) {
                // A nudge, mostly staying in its cell.
                const Vec3 p = held[id] + Vec3(0.5f, 0.0f, -0.5f);
                live.Put(id, p);
                held[id] = p;
            } else if (op < 99) {
                live.Drop(id);
                held.erase(id);
            } else {
                live.Clear();
                held.clear();
            }
            if (step % 100 != 0) continue;
            SCOPED_TRACE(step);
            std::vector<Vec3> points;
            std::vector<std::uint32_t> ids;
            for (std::uint32_t k = 0; k < c.ids; ++k) {
                ASSERT_EQ(live.Has(k), held.count(k) == 1) << k;
                if (!held.count(k)) continue;
                EXPECT_EQ(live.position(k), held[k]) << k;
                points.push_back(held[k]);
                ids.push_back(k);
            }
            PointGrid fresh(16.0f);
            fresh.Build(points);
            for (int q = 0; q < 20; ++q) {
                const Vec3 at(place(random), 0.0f, place(random));
                const float reach = q % 2 ? 15.0f : 40.0f;
                std::set<std::pair<std::uint32_t, float>> found, expected;
                live.Near(at, reach, [&](std::uint32_t k, const Vec3& p) {
                    EXPECT_TRUE(found.insert({k, p.x}).second) << "visited twice: " << k;
                });
                fresh.Near(at, reach, [&](std::uint32_t i) { expected.insert({ids[i], points[i].x}); });
                EXPECT_EQ(found, expected);
            }
        }
    }
}

}  // namespace
