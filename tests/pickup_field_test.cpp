// The food and power-up fields: where pellets go by tempCount, the theme fallback, and where
// power-ups go.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "arena_fixture.h"
#include "flow/the_game_controller.h"

namespace {

using arena_test::Arena;

float PlanarRadius(const core::GameObject& o) { return std::hypot(o.position().x, o.position().z); }

TEST(FoodField, RimOrSpreadPlacementFollowsTempCount) {
    struct Case {
        int foodQuantity, tempCount;
        bool allRim;
    };
    // Rim points stay within spawnRange - 30 and average pi/4 of it; spread points reach the full
    // range, about 5% of them beyond the rim's circle.
    const Case cases[] = {{50, 0, true}, {100, 21, true}, {100, 100, true}, {100, 20, false}, {1000, 0, false}};
    for (const Case& c : cases) {
        Arena a(true);
        a.food->spawnRange = 400.0f;
        a.food->foodQuantity = c.foodQuantity;
        a.food->tempCount = c.tempCount;
        core::GameObject& probe = a.engine.Spawn("probe");
        int beyond = 0;
        double sum = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            a.food->MoveTransformOnCircle(probe);
            ASSERT_EQ(probe.position().y, 0.0f);
            const float r = PlanarRadius(probe);
            ASSERT_LE(r, 400.0f);
            if (r > 370.0f) ++beyond;
            sum += r;
        }
        const std::string what = std::to_string(c.foodQuantity) + "/" + std::to_string(c.tempCount);
        if (c.allRim) {
            EXPECT_EQ(beyond, 0) << what;
            EXPECT_NEAR(sum / n, 370.0 * M_PI / 4.0, 6.0) << what;
        } else {
            EXPECT_GT(beyond, 40) << what;
        }
    }
}

TEST(FoodField, LayoutMakesFoodQuantityPelletsOfValueOneAndResetsTempCount) {
    Arena a(true);
    a.food->foodQuantity = 120;
    a.food->spawnRange = 100.0f;
    a.food->SpawnAllFood();
    EXPECT_EQ(a.CountFood(), 120);
    EXPECT_EQ(a.food->tempCount, 0);
    a.Seconds(0.6);
    for (core::GameObject* o : a.engine.FindWithTag("Food")) {
        EXPECT_FLOAT_EQ(o->GetComponent<Food>()->foodValue, 1.0f);
        EXPECT_FLOAT_EQ(o->localScale(), 2.0f);
        EXPECT_EQ(o->GetComponent<Food>()->timerToBeActive, 0.0f);
        EXPECT_EQ(o->parent(), &a.food->object());
    }
}

TEST(FoodField, SpawnRangeIsTheArenaRadiusWhenTheFieldIsCreated) {
    Arena a(true, 123.0f);
    EXPECT_FLOAT_EQ(a.food->spawnRange, 123.0f);
    EXPECT_FLOAT_EQ(a.power->spawnRange, 123.0f);
}

// The fields read the radius through the population's registration: once the population is gone, a
// new field must not read it.
TEST(FoodField, AFieldMadeAfterThePopulationIsGoneHasNoRadius) {
    Arena a(true, 123.0f);
    a.engine.Remove(a.population->object());
    a.Frames(1);
    core::GameObject& f = a.engine.Create("FoodManager");
    FoodManager& food = f.AddComponent<FoodManager>();
    a.engine.Place(f);
    core::GameObject& p = a.engine.Create("PowerManager");
    PowerManager& power = p.AddComponent<PowerManager>();
    a.engine.Place(p);
    EXPECT_EQ(food.spawnRange, 0.0f);
    EXPECT_EQ(power.spawnRange, 0.0f);
}

TEST(FoodField, UnusableStoredThemeFallsBackToThemeZeroWithOneLogLine) {
    const core::SpriteId a0 = core::Sprites::Intern("food_0_0"), b0 = core::Sprites::Intern("food_1_0");
    struct Case {
        int stored;
        bool secondThemeEmpty;
        core::SpriteId expected;
        bool logged;
    };
    const Case cases[] = {{1, false, b0, false}, {0, false, a0, false}, {2, false, a0, true},
                          {-1, false, a0, true}, {1, true, a0, true}};
    for (const Case& c : cases) {
        Arena a(true);
        a.food->totalFoodObject = {ShopFood{{a0}, {}}, ShopFood{{}, {}}};
        if (!c.secondThemeEmpty) a.food->totalFoodObject[1].foodSpriteRandomList = {b0};
        TheGameController::SetCurrentFood(c.stored);
        a.food->foodQuantity = 3;
        a.food->SpawnAllFood();
        ASSERT_EQ(a.food->currentFood.size(), 1u);
        EXPECT_EQ(a.food->currentFood[0], c.expected) << c.stored;
        EXPECT_EQ(a.engine.log().Lines().size(), c.logged ? 1u : 0u) << c.stored;
        EXPECT_EQ(TheGameController::GetCurrentFood(), c.stored) << "the stored choice is left alone";
    }
}

TEST(PowerField, FieldPowerUpsCrowdTowardTheEdgeAtHeightZero) {
    Arena a(true);
    a.power->spawnRange = 200.0f;
    a.power->PowerQuantity = 400;
    a.power->SpawnAllPowers();
    const auto powers = a.Powers();
    ASSERT_EQ(powers.size(), 400u);
    int nearEdge = 0;
    std::set<Power::powerType> kinds;
    for (Power* p : powers) {
        EXPECT_EQ(p->object().position().y, 0.0f);
        EXPECT_LE(PlanarRadius(p->object()), 200.0f + 1e-3f);
        if (PlanarRadius(p->object()) > 190.0f) ++nearEdge;
        EXPECT_FALSE(p->isDeathPower);
        kinds.insert(p->_powersType);
    }
    // A sphere point seen from above lies beyond 0.95 of the radius with chance sqrt(1 - 0.95^2) = 31%.
    EXPECT_GT(nearEdge, 80);
    EXPECT_EQ(kinds.size(), 3u) << "every entry of the list is drawn";
    a.Seconds(0.3);
    EXPECT_FLOAT_EQ(powers[0]->object().localScale(), 2.0f);
}

TEST(PowerField, NoFieldPowerUpsWithQuantityZeroButDeathsStillDrop) {
    Arena a(true);
    a.power->PowerQuantity = 0;
    a.power->SpawnAllPowers();
    EXPECT_TRUE(a.Powers().empty());
    a.power->SpawnPowerFix(1.0f, {3, 1, 4});
    ASSERT_EQ(a.Powers().size(), 1u);
    EXPECT_EQ(a.Powers()[0]->object().position(), core::Vec3(3, 1, 4)) << "a dropped power-up keeps the head's height";
}

}  // namespace
