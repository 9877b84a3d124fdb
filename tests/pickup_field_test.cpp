// The food and power-up fields: where pellets go by tempCount, the theme fallback, what the draw
// list shows of the pellets, and where power-ups go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "arena_fixture.h"
#include "core/catalogue.h"
#include "core/render.h"
#include "core/render_list.h"
#include "flow/the_game_controller.h"
#include "pickups/pickup_looks.h"

namespace {

using arena_test::Arena;

float PlanarRadius(const core::Vec3& p) { return std::hypot(p.x, p.z); }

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
        Food& probe = a.Pellet({0, 0, 0});
        int beyond = 0;
        double sum = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            a.food->MoveTransformOnCircle(probe);
            ASSERT_EQ(probe.position().y, 0.0f);
            const float r = PlanarRadius(probe.position());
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
    for (const Food* f : a.food->Pellets()) {
        EXPECT_FLOAT_EQ(f->foodValue, 1.0f);
        EXPECT_FLOAT_EQ(f->scale(), 2.0f);
        EXPECT_EQ(f->timerToBeActive, 0.0f);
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

// The pellets' pictures are parts of one array on the field, copied from the pellets only while
// they move, so the faults to catch are a picture left behind, a freed part still drawn, and a
// part used again that keeps its old place in the drawing order. The camera looks at the origin
// over a 200x100 screen, 5 pixels a unit: world x goes right, z goes up.
class PickupLooksTest : public ::testing::Test {
protected:
    PickupLooksTest() {
        core::GameObject& cam = a.engine.Create("Camera");
        cam.SetPosition({0.0f, 50.0f, 0.0f});
        cam.AddComponent<core::Camera>().orthographicSize = 10.0f;
        a.engine.Place(cam);
        a.engine.SetRenderer(&renderer);
        builder.vignette = 0.0f;
        a.food->pelletLooks->body.size = 2.0f;
        a.food->pelletLooks->glow.size = 3.0f;
        a.food->foodQuantity = 0;
        a.food->SpawnAllFood();  // takes theme 0: its pellet sprite and death look
    }

    static core::Vec2 OnScreen(const core::Vec3& p) { return {100.0f + p.x * 5.0f, 50.0f - p.z * 5.0f}; }

    // The frame's drawing, and where the pellets on screen are as it is drawn: between frames the
    // pull-in has already taken its end-of-frame step.
    struct Pellet {
        core::Vec2 at;
        float pixels;
    };
    struct Capture : core::Renderer {
        explicit Capture(PickupLooksTest* t) : test(t) {}
        PickupLooksTest* test;
        void Render(core::Engine& engine) override {
            test->builder.Build(engine, {200.0f, 100.0f}, test->list);
            test->pellets.clear();
            if (!test->a.food->object().activeInHierarchy()) return;
            for (const Food* f : test->a.food->Pellets()) {
                const core::Vec2 at = OnScreen(f->position());
                if (at.x < -10 || at.x > 210 || at.y < -10 || at.y > 110) continue;
                test->pellets.push_back({at, 2.0f * f->scale() * 5.0f});
            }
        }
    };

    // In the last frame every live pellet on screen was drawn once, where it was and at its size,
    // and nothing else was.
    void ExpectDrawnWherePelletsAre(const std::string& when) {
        std::vector<core::DrawnSprite> drawn;
        for (const core::DrawnSprite& s : list.sprites) {
            if (s.sprite == pellet) drawn.push_back(s);
        }
        ASSERT_EQ(drawn.size(), pellets.size()) << when;
        for (const Pellet& p : pellets) {
            const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const core::DrawnSprite& s) {
                return std::abs(s.center.x - p.at.x) < 1e-3f && std::abs(s.center.y - p.at.y) < 1e-3f &&
                       std::abs(s.pixels - p.pixels) < 1e-3f;
            });
            EXPECT_TRUE(found) << when << ": no picture at " << p.at.x << ", " << p.at.y << " of " << p.pixels << " px";
        }
    }

    Arena a{true};
    core::PlainAtlas atlas;
    core::DrawListBuilder builder{atlas};
    core::DrawList list;
    std::vector<Pellet> pellets;
    Capture renderer{this};
    const core::SpriteId pellet = core::Sprites::Intern("food_0_0");
    const core::SpriteId death = core::Sprites::Intern("food_0_death");
};

TEST_F(PickupLooksTest, ThePictureFollowsItsPelletThroughGrowInAndPullInAndGoesWithIt) {
    a.Pellet({2, 0, 4}, false);
    a.Frames(1);
    ExpectDrawnWherePelletsAre("growing");
    a.Seconds(0.6);
    ExpectDrawnWherePelletsAre("grown");
    a.Head({2, 0, 10});
    a.Frames(6);
    EXPECT_LT(list.sprites.at(0).center.y, OnScreen({2, 0, 4}).y) << "pulled toward the head";
    ExpectDrawnWherePelletsAre("being pulled in");
    a.Seconds(0.5);
    EXPECT_EQ(a.CountFood(), 1) << "replaced";
    ExpectDrawnWherePelletsAre("eaten and replaced");
}

TEST_F(PickupLooksTest, DeathFoodDrawsItsLookUnderItAndAFreedPartTakesANewPlaceInTheOrder) {
    a.food->SpawnFoodWhenDie(1.0f, {0, 0, 0}, false);
    a.Seconds(0.6);
    const auto& both = list.sprites;
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].sprite, death) << "the death look lies under its pellet";
    EXPECT_EQ(both[1].sprite, pellet);
    EXPECT_FLOAT_EQ(both[0].pixels, 3.0f * 2.0f * 5.0f);

    a.Pellet({-1, 0, 2});  // the older one
    Food& gone = a.Pellet({1, 0, 2});
    a.food->Remove(gone);
    a.Frames(1);
    a.Pellet({3, 0, 2});  // on the part the removed pellet left
    a.Seconds(0.6);
    ExpectDrawnWherePelletsAre("a part used again");
    std::vector<float> atHeightZero;  // the field pellets, all grown to the same size and height
    for (const core::DrawnSprite& s : list.sprites) {
        if (s.sprite == pellet && s.center.y < 50.0f) atHeightZero.push_back(s.center.x);
    }
    EXPECT_EQ(atHeightZero, (std::vector<float>{95.0f, 115.0f})) << "older first, as objects made in that order";

    a.food->object().SetActive(false);
    a.Frames(1);
    ExpectDrawnWherePelletsAre("the field switched off");
    a.food->object().SetActive(true);
    a.Frames(1);
    ExpectDrawnWherePelletsAre("switched on again");
}

// A power-up's picture is its part in the power-up field's looks: drawn where it lies at its
// size, shrinking with a dropped one as it expires, and gone with it.
TEST_F(PickupLooksTest, APowerUpsPictureGrowsInShrinksAwayAndGoesWithIt) {
    const core::SpriteId power = core::Sprites::Intern("power_test");
    a.power->powerLooks->body.size = 2.0f;
    const auto drawn = [&] {
        std::vector<core::DrawnSprite> out;
        for (const core::DrawnSprite& s : list.sprites) {
            if (s.sprite == power) out.push_back(s);
        }
        return out;
    };
    a.power->SpawnPowerFix(1.0f, {4, 0, -2});
    a.Seconds(0.3);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_NEAR(drawn()[0].center.x, OnScreen({4, 0, -2}).x, 1e-3f);
    EXPECT_NEAR(drawn()[0].center.y, OnScreen({4, 0, -2}).y, 1e-3f);
    EXPECT_NEAR(drawn()[0].pixels, 2.0f * 2.0f * 5.0f, 1e-3f) << "grown to scale 2";
    a.Seconds(9.8);
    a.Frames(6);  // past its ten seconds, shrinking
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_LT(drawn()[0].pixels, 2.0f * 2.0f * 5.0f);
    EXPECT_NEAR(drawn()[0].pixels, 2.0f * a.Powers().at(0)->scale() * 5.0f, 1e-3f);
    a.Seconds(0.5);
    EXPECT_TRUE(a.Powers().empty());
    EXPECT_TRUE(drawn().empty()) << "its part is hidden once it has gone";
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
        EXPECT_EQ(p->position().y, 0.0f);
        EXPECT_LE(PlanarRadius(p->position()), 200.0f + 1e-3f);
        if (PlanarRadius(p->position()) > 190.0f) ++nearEdge;
        EXPECT_FALSE(p->isDeathPower);
        kinds.insert(p->_powersType);
    }
    // A sphere point seen from above lies beyond 0.95 of the radius with chance sqrt(1 - 0.95^2) = 31%.
    EXPECT_GT(nearEdge, 80);
    EXPECT_EQ(kinds.size(), 3u) << "every entry of the list is drawn";
    a.Seconds(0.3);
    EXPECT_FLOAT_EQ(powers[0]->scale(), 2.0f);
}

TEST(PowerField, NoFieldPowerUpsWithQuantityZeroButDeathsStillDrop) {
    Arena a(true);
    a.power->PowerQuantity = 0;
    a.power->SpawnAllPowers();
    EXPECT_TRUE(a.Powers().empty());
    a.power->SpawnPowerFix(1.0f, {3, 1, 4});
    ASSERT_EQ(a.Powers().size(), 1u);
    EXPECT_EQ(a.Powers()[0]->position(), core::Vec3(3, 1, 4)) << "a dropped power-up keeps the head's height";
}

}  // namespace
