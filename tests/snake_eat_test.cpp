// Eating and power-ups as they change the snake and the match.

#include "core/ui.h"
#include "presentation/camera_manager.h"
#include "presentation/power_progress.h"
#include "presentation/sound_manager.h"
#include "snake_fixture.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

// Walks all the engine's objects and keeps those that hold a TextMesh, are active in the hierarchy
// and carry the exact name. The pointers are raw, so use them before a later frame removes a text.
std::vector<core::GameObject*> ScoreTexts(core::Engine& e) {
    std::vector<core::GameObject*> out;
    e.ForEachObject([&](core::GameObject& o) {
        if (o.GetComponent<core::TextMesh>() && o.activeInHierarchy() && o.name() == "ScoreText") out.push_back(&o);
    });
    return out;
}

// For the living player the gain is food times fiveXPowerValue, rounded with halves going to the
// even number: 1.5 x 5 = 7.5 gives 8, while 0.5 x 5 = 2.5 gives 2. The text shows the product
// before rounding. A bot or a dead player gets the rounded food alone: 2.5 gives 2, not the 12
// that 12.5 would.
TEST(SnakeEating, PointsRoundHalvesToEvenAndOnlyTheLivingPlayerSeesTheText) {
    const struct {
        bool player, dead;
        int fiveX;
        float food;
        int gained;
        const char* text;  // nullptr: no text, no sound
    } cases[] = {
        {true, false, 5, 1.0f, 5, "+ 5"},
        {true, false, 5, 1.5f, 8, "+ 7.5"},
        {true, false, 25, 1.5f, 38, "+ 37.5"},
        {true, false, 5, 0.5f, 2, "+ 2.5"},
        {true, false, 25, 1.0f, 25, "+ 25"},
        {true, false, 5, 0.3f, 2, "+ 1.5"},
        {false, false, 5, 2.5f, 2, nullptr},
        {false, false, 25, 3.5f, 4, nullptr},
        {true, true, 5, 1.0f, 1, nullptr},
    };
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(1000, {0, 0, 0}, 0, c.player);
        a.engine.Frame(kFrame);
        a.gm().fiveXPowerValue = c.fiveX;
        a.gm().isDie = c.dead;
        // Read after the first frame, because a player pays three points on starting; a count
        // taken earlier would mix that cost into the gain.
        const int before = s.points;
        const int sounds = SoundManager::instance->pickupSource->playCount();
        static_cast<IFoodCounter&>(s).FoodCount(c.food);
        EXPECT_EQ(s.points - before, c.gained) << c.food << " x " << c.fiveX;
        const auto texts = ScoreTexts(a.engine);
        if (c.text) {
            // Stops the test here when no text appeared, so the next line never indexes an empty
            // vector.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->GetComponent<core::TextMesh>()->text, c.text);
            EXPECT_EQ(SoundManager::instance->pickupSource->playCount(), sounds + 1);
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(SoundManager::instance->pickupSource->playCount(), sounds);
        }
    }
}

TEST(SnakeEating, ScoreTextFliesTenUnitsUpTheArenaAndIsGoneAfterHalfASecond) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0, true);
    a.engine.Frame(kFrame);
    // A copy, since the head moves on during the frames below and the flight is measured from
    // where the food was eaten.
    const core::Vec3 head = s.SnakeHead->object().position();
    static_cast<IFoodCounter&>(s).FoodCount(1.0f);
    core::GameObject* text = ScoreTexts(a.engine).at(0);
    EXPECT_NEAR(text->position().x, head.x, 1e-4f);
    EXPECT_NEAR(text->position().z, head.z, 1e-4f);
    // Turns false once the object is gone, which the raw pointer could not show.
    core::ObjectRef ref(text);
    a.Frames(29);
    ASSERT_TRUE(ref);
    // After 29 of the 30 frames in half a second, a constant speed would have covered only about
    // 9.67 units, outside this tolerance, so the flight has to slow toward its end.
    EXPECT_NEAR(ref->position().z, head.z + 10.0f, 0.1f);
    EXPECT_LE(std::abs(ref->position().x - head.x), 15.0f);
    // 32 frames in all, two past the half second.
    a.Frames(3);
    EXPECT_FALSE(ref);
}

// Dereferences unchecked: the reference must be live and its object must hold a PowerProgress.
PowerProgress& Bar(const core::ObjectRef& bar) { return *bar->GetComponent<PowerProgress>(); }

TEST(SnakePowers, EachPowerStartsItsEffectAndBar) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0, true);
    a.engine.Frame(kFrame);
    GameManager& gm = a.gm();
    CameraManager& cam = *a.engine.mainCamera()->object().GetComponent<CameraManager>();
    const int sounds = SoundManager::instance->powerPickSource->playCount();

    s.PowerCount("Magnet");
    EXPECT_EQ(gm.foodPickupDistance, 30.0f);
    EXPECT_TRUE(gm._magnetPowerProgress->activeSelf());
    s.PowerCount("5x");
    EXPECT_EQ(gm.fiveXPowerValue, 25);
    EXPECT_TRUE(gm._fiveXPowerProgress->activeSelf());
    s.PowerCount("Accelarator");
    EXPECT_EQ(s.speed, 45.0f);
    EXPECT_TRUE(gm._accelarationPowerProgress->activeSelf());
    s.PowerCount("Visibility");
    EXPECT_TRUE(cam.isOnPower);
    EXPECT_TRUE(gm._visibilityPowerProgress->activeSelf());
    // No frame has run since the pick-ups, so no bar has had time to drain and each must be
    // exactly full.
    for (const core::ObjectRef& bar : {gm._magnetPowerProgress, gm._fiveXPowerProgress, gm._accelarationPowerProgress,
                                  gm._visibilityPowerProgress}) {
        EXPECT_FLOAT_EQ(Bar(bar)._Progress->fillAmount(), 1.0f);
    }
    EXPECT_EQ(SoundManager::instance->powerPickSource->playCount(), sounds + 4);

    s.PowerCount("magnet");  // names are exact
    s.PowerCount("Shield");
    EXPECT_EQ(SoundManager::instance->powerPickSource->playCount(), sounds + 4);
}

TEST(SnakePowers, ARefillRestartsTheBar) {
    Arena a;
    a.prefs.SetFloat("MagnetTime", 15.0f);
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0, true);
    a.engine.Frame(kFrame);
    s.PowerCount("Magnet");
    a.Seconds(2.0);
    // Kept as a number, because the second pick-up refills this same bar.
    const float drained = Bar(a.gm()._magnetPowerProgress)._Progress->fillAmount();
    EXPECT_LT(drained, 1.0f);
    s.PowerCount("Magnet");
    EXPECT_FLOAT_EQ(Bar(a.gm()._magnetPowerProgress)._Progress->fillAmount(), 1.0f);
    EXPECT_EQ(a.gm().foodPickupDistance, 30.0f);
}

TEST(SnakePowers, CoinBanksFiveAtOnceAndBotsGainNothing) {
    Arena a;
    a.prefs.SetInt("Coins", 40);
    Snake& player = a.AddSnake(300, {0, 0, 0}, 0, true);
    Snake& bot = a.AddSnake(300, {50, 0, 0});
    a.engine.Frame(kFrame);
    player.PowerCount("Coin");
    EXPECT_EQ(a.prefs.GetInt("Coins"), 45);
    EXPECT_EQ(a.gm()._inGameCoinCounter, 5);
    EXPECT_FALSE(a.gm()._magnetPowerProgress->activeSelf());

    // Counted after the player's coin, so only sounds caused by the bot's pick-ups could change
    // it.
    const int sounds = SoundManager::instance->powerPickSource->playCount();
    for (const char* name : {"Coin", "Magnet", "5x", "Accelarator", "Visibility"}) bot.PowerCount(name);
    EXPECT_EQ(a.prefs.GetInt("Coins"), 45);
    // These are the values in force without a power; the player's pick-ups would have made them
    // 30, 25 and 45.
    EXPECT_EQ(a.gm().foodPickupDistance, 15.0f);
    EXPECT_EQ(a.gm().fiveXPowerValue, 5);
    EXPECT_EQ(bot.speed, 30.0f);
    EXPECT_EQ(SoundManager::instance->powerPickSource->playCount(), sounds);
}

}  // namespace
