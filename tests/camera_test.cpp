/*
 * Checks how the camera follows the player's snake, how its zoom eases, and how its screen effect
 * is switched. The fixture runs one frame, then takes the `CameraManager` from its static instance
 * and the `core::Camera` from the engine. Position is read from the manager's object, zoom from
 * the camera's `orthographicSize`. The follow and zoom tests assign a frozen snake to
 * `playerSnake`, advance the engine by known times and compare the outcome with the blend worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "core/dump_sections.h"
#include "presentation/camera_manager.h"
#include "snake_fixture.h"

namespace {

// A player's snake frozen in place, so each test moves the head and sets the size itself.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        arena.Frames(1);
        camera = CameraManager::instance;
        cam = arena.engine.mainCamera();
    }

    // Growing comes before the freeze. Both the snake and its head component are then disabled,
    // and the position is set last, so the head stands exactly at `head` whatever happened to it
    // before.
    Snake& FrozenPlayer(core::Vec3 head) {
        Snake& s = arena.AddSnake(300, head, 0.0f, true);
        arena.Grow(s);
        s.SetEnabled(false);
        s.SnakeHead->SetEnabled(false);
        s.SnakeHead->object().SetPosition(head);
        return s;
    }

    snaketest::Arena arena;
    CameraManager* camera = nullptr;
    core::Camera* cam = nullptr;
};

TEST_F(CameraTest, RecordsTheSceneSizeBeforeTheFirstFrameAndHoldsStillWithoutAPlayer) {
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(cam, camera->cam);
    EXPECT_FLOAT_EQ(camera->startOrtographic, 28.0f);
    // A bot is not followed: nothing registered it as the player's.
    Snake& bot = arena.AddSnake(300, {40.0f, 0.0f, 40.0f});
    arena.Grow(bot);
    const core::Vec3 before = camera->object().position();
    // A size of 30 is off the starting 28, so any easing toward a target would show within the 30
    // frames.
    cam->orthographicSize = 30.0f;
    arena.Frames(30);
    EXPECT_EQ(camera->object().position(), before);
    EXPECT_EQ(cam->orthographicSize, 30.0f);
}

TEST_F(CameraTest, FollowBlendsByFiveTimesTheFrameTimeAndKeepsItsHeight) {
    Snake& s = FrozenPlayer({12.0f, 0.0f, 0.0f});
    camera->object().SetPosition({0.0f, 50.0f, 0.0f});
    s.SnakeHead->object().SetPosition({12.0f, 7.5f, -24.0f});
    camera->playerSnake = &s;
    // The blend factor is 5 times dt, capped at 1. A frame of 0.1 s covers half the way, from 0 to
    // x = 6 and z = -12, while 0.3 s would give 1.5 and must land on the head without
    // overshooting.
    const struct {
        double dt;
        float t;
    } cases[] = {{1.0 / 60.0, 5.0f / 60.0f}, {0.1, 0.5f}, {0.2, 1.0f}, {0.3, 1.0f}};
    for (const auto& c : cases) {
        // The blend starts from wherever the camera is, so each case has to put it back first.
        camera->object().SetPosition({0.0f, 50.0f, 0.0f});
        arena.engine.Frame(c.dt);
        const core::Vec3 p = camera->object().position();
        EXPECT_NEAR(p.x, 12.0f * c.t, 1e-4f) << "dt " << c.dt;
        EXPECT_NEAR(p.z, -24.0f * c.t, 1e-4f) << "dt " << c.dt;
        EXPECT_EQ(p.y, 50.0f) << "the head's height never reaches the camera";
    }
}

TEST_F(CameraTest, ZoomEasesTowardTheTargetOfThePowerState) {
    Snake& s = FrozenPlayer({0.0f, 0.0f, 0.0f});
    camera->playerSnake = &s;
    const float base = camera->startOrtographic;
    // The target is the starting size plus the scale times 20 with power, or times 1 without. From
    // 28, a scale of 2.5 with power gives 78, and 0.75 without gives 28.75.
    const struct {
        bool power;
        float scale;
        float target;
    } cases[] = {{false, 1.0f, base + 1.0f}, {true, 1.0f, base + 20.0f}, {true, 2.5f, base + 50.0f}, {false, 0.75f, base + 0.75f}};
    for (const auto& c : cases) {
        s.referenceScale = c.scale;
        camera->isOnPower = c.power;
        // Cases run on from each other, so the gap is measured from where the last one settled.
        // One frame of 0.1 s closes a tenth of it.
        const float from = cam->orthographicSize;
        arena.engine.Frame(0.1);
        EXPECT_NEAR(cam->orthographicSize, from + (c.target - from) * 0.1f, 1e-3f) << "never jumps to the target";
        // After 12 s about e^-12 of the gap is left, some 0.0003 for a gap of 50, well inside the
        // tolerance.
        arena.Seconds(12.0);
        EXPECT_NEAR(cam->orthographicSize, c.target, 1e-2f) << "power " << c.power << " scale " << c.scale;
    }
}

TEST_F(CameraTest, AForcedSizeOfThirtyEasesBackInsteadOfJumping) {
    Snake& s = FrozenPlayer({0.0f, 0.0f, 0.0f});
    s.referenceScale = 1.0f;
    camera->playerSnake = &s;
    arena.Seconds(12.0);
    cam->orthographicSize = 30.0f;  // what a continue or a restart does
    arena.engine.Frame(1.0 / 60.0);
    const float target = camera->startOrtographic + 1.0f;
    // With a target of 29, the first frame moves the size from 30 to about 29.983.
    EXPECT_NEAR(cam->orthographicSize, 30.0f + (target - 30.0f) / 60.0f, 1e-4f);
    // After one second of play about 1/e of the difference remains.
    arena.Frames(59);
    // Sixty frames each keep 59/60 of the gap, which leaves 0.365 against 0.368 for 1/e, hence the
    // tolerance of 0.01.
    EXPECT_NEAR((cam->orthographicSize - target) / (30.0f - target), std::exp(-1.0f), 0.01f);
}

TEST_F(CameraTest, StopsWhenThePlayersSnakeIsRemoved) {
    Snake& s = FrozenPlayer({30.0f, 0.0f, 0.0f});
    camera->playerSnake = &s;
    arena.Frames(5);
    arena.engine.Remove(s.object());
    // Nothing here clears `playerSnake`, so the camera has to cope with the removed snake itself.
    // One frame passes before the resting position and size are recorded.
    arena.Frames(1);
    const core::Vec3 at = camera->object().position();
    const float size = cam->orthographicSize;
    arena.Frames(10);
    EXPECT_EQ(camera->object().position(), at);
    EXPECT_EQ(cam->orthographicSize, size);
}

TEST_F(CameraTest, EffectTogglesAreIdempotent) {
    auto* fx = camera->object().GetComponent<core::ScreenFlashEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(camera->effectOn()) << "off until the player sprints";
    camera->DisableEffect();
    EXPECT_FALSE(fx->enabled());
    camera->EnableEffect();
    camera->EnableEffect();
    EXPECT_TRUE(fx->enabled());
    camera->DisableEffect();
    camera->DisableEffect();
    EXPECT_FALSE(fx->enabled());
}

TEST_F(CameraTest, DumpShowsTheCamera) {
    camera->isOnPower = true;
    const nlohmann::json dump = core::Inspect(arena.engine);
    ASSERT_TRUE(dump.contains("camera"));
    EXPECT_EQ(dump["camera"]["isOnPower"], true);
    EXPECT_EQ(dump["camera"]["effect"], false);
    // Index 1 is y, the height of 50 that following leaves alone.
    EXPECT_EQ(dump["camera"]["position"][1], 50.0f);
}

}  // namespace
