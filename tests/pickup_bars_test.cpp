// The power timer bars: drain over the stored duration, undo the effect when empty, restart on a
// refill, stand still with game time.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "arena_fixture.h"
#include "core/ui.h"
#include "flow/the_game_controller.h"
#include "presentation/camera_manager.h"
#include "presentation/power_progress.h"
#include "snakes/snake.h"
#include "test_support.h"

namespace {

using arena_test::Arena;
using Kind = PowerProgress::powers;

struct Bars : Arena {
    Bars() : Arena(true) {
        core::GameObject& cam = engine.Create("Camera");
        cam.AddComponent<core::Camera>();
        camera = &cam.AddComponent<CameraManager>();
        camera->SetEnabled(false);  // only its switch is read here
        engine.Place(cam);
        core::GameObject& snake = engine.Create("PlayerSnake");
        player = &snake.AddComponent<Snake>();
        snake.SetActive(false);  // a record to write the speed into, not a live snake
        engine.Place(snake);
        gm->playerSnake = &snake;
        core::ObjectRef* slots[] = {&gm->_magnetPowerProgress, &gm->_visibilityPowerProgress, &gm->_fiveXPowerProgress,
                                    &gm->_accelarationPowerProgress};
        for (int k = 0; k < 4; ++k) {
            core::GameObject& bar = engine.Create("Bar");
            auto& image = bar.AddComponent<core::Image>();
            auto& progress = bar.AddComponent<PowerProgress>();
            progress.pwr = static_cast<Kind>(k);
            progress._Progress = &image;
            bar.SetActive(false);
            engine.Place(bar);
            *slots[k] = &bar;
            fills[k] = &image;
        }
        for (const char* key : {"MagnetTime", "FiveXTime", "VisibilityTime", "AccelaratorTime"}) prefs.store.SetFloat(key, 15.0f);
    }
    core::GameObject* Bar(Kind k) {
        const core::ObjectRef bars[] = {gm->_magnetPowerProgress, gm->_visibilityPowerProgress, gm->_fiveXPowerProgress,
                                        gm->_accelarationPowerProgress};
        return bars[static_cast<int>(k)].get();
    }
    void Start(Kind k) {
        Bar(k)->SetActive(true);
        fills[static_cast<int>(k)]->SetFillAmount(1.0f);
    }
    CameraManager* camera = nullptr;
    Snake* player = nullptr;
    core::Image* fills[4] = {};
};

TEST(PowerBars, EachBarDrainsOverItsDurationAndUndoesItsEffect) {
    struct Case {
        Kind kind;
        std::function<void(Bars&)> apply;
        std::function<bool(Bars&)> undone;
    };
    const Case cases[] = {
        {Kind::magnet, [](Bars& b) { b.gm->foodPickupDistance = 30.0f; }, [](Bars& b) { return b.gm->foodPickupDistance == 15.0f; }},
        {Kind::fiveX, [](Bars& b) { b.gm->fiveXPowerValue = 25; }, [](Bars& b) { return b.gm->fiveXPowerValue == 5; }},
        {Kind::visibility, [](Bars& b) { b.camera->isOnPower = true; }, [](Bars& b) { return !b.camera->isOnPower; }},
        {Kind::accelarator, [](Bars& b) { b.player->speed = 45.0f; }, [](Bars& b) { return b.player->speed == 30.0f; }},
    };
    for (const Case& c : cases) {
        Bars b;
        c.apply(b);
        b.Start(c.kind);
        b.Seconds(7.5);
        EXPECT_NEAR(b.fills[static_cast<int>(c.kind)]->fillAmount(), 0.5f, 0.01f);
        EXPECT_FALSE(c.undone(b));
        b.Seconds(7.55);
        EXPECT_TRUE(c.undone(b)) << static_cast<int>(c.kind);
        EXPECT_FALSE(b.Bar(c.kind)->activeSelf());
    }
}

TEST(PowerBars, RefillRestartsTheFullDuration) {
    Bars b;
    b.gm->foodPickupDistance = 30.0f;
    b.Start(Kind::magnet);
    b.Seconds(10.0);
    b.Start(Kind::magnet);  // a second magnet only refills the running bar
    b.Seconds(14.9);
    EXPECT_EQ(b.gm->foodPickupDistance, 30.0f);
    b.Seconds(0.2);
    EXPECT_EQ(b.gm->foodPickupDistance, 15.0f);
}

TEST(PowerBars, StoppedTimeHoldsTheBarAndAMissingDurationEndsItAtOnce) {
    Bars b;
    b.Start(Kind::fiveX);
    b.engine.SetTimeScale(0.0f);
    b.Seconds(5.0);
    EXPECT_FLOAT_EQ(b.fills[static_cast<int>(Kind::fiveX)]->fillAmount(), 1.0f);
    b.prefs.store.EraseForTest("FiveXTime");  // reads as 0: the bar must still end, not sit at NaN
    b.gm->fiveXPowerValue = 25;
    b.Frames(1);
    EXPECT_EQ(b.gm->fiveXPowerValue, 5);
    EXPECT_FALSE(b.Bar(Kind::fiveX)->activeSelf());
}

// A hand-edited duration beyond the longest an upgraded power has (39 s) lasts that long, not for
// ever; one below nothing ends at once. The bars read it every frame and the log says so once.
TEST(PowerBars, ADurationStoredOutOfRangeLastsAtMostTheLongestUpgrade) {
    const struct {
        float stored;
        double lasts;  // seconds
    } cases[] = {{3.4e38f, 39.0}, {std::numeric_limits<float>::infinity(), 39.0}, {40.0f, 39.0},
                 {-1.0f, 0.0}, {-3.4e38f, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Bars b;
        b.prefs.store.SetFloat("VisibilityTime", c.stored);
        b.camera->isOnPower = true;
        b.Start(Kind::visibility);
        if (c.lasts > 0.0) {
            b.Seconds(c.lasts - 0.2);
            EXPECT_TRUE(b.camera->isOnPower);
        }
        b.Seconds(0.4);
        EXPECT_FALSE(b.camera->isOnPower);
        EXPECT_FALSE(b.Bar(Kind::visibility)->activeSelf());
        EXPECT_EQ(testing_support::RangeReports(b.engine.log().Lines(), "VisibilityTime"), 1);
    }
}

}  // namespace
