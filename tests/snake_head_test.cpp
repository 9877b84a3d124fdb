// The head's steering and the segments that follow it.

#include "snake_fixture.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

// Drives snake heads through short simulated runs and checks how they turn and how the segments
// behind them trail. Each test builds its own arena, places snakes with a position and a heading
// in degrees, and steps the engine frame by frame. Steering tests read the head's facing or
// position afterwards, while segment tests compare piece positions with a formula worked out from
// the spacing and the frame time. Flat drops the height, so that spacing is measured on the ground
// plane only.
core::Vec3 Flat(core::Vec3 v) { return {v.x, 0.0f, v.z}; }


TEST(SnakeHead, ReleasedStickKeepsTheHeading) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 90.0f, true);  // facing +x
    a.engine.Frame(kFrame);
    const core::Vec3 before = s.SnakeHead->object().position();
    a.joystick().SetAxes(0.0f, 0.0f);
    a.Seconds(1.0);
    const core::Vec3 f = s.SnakeHead->object().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // One second along +x at 30 units a second, measured from the position after the first frame.
    EXPECT_NEAR(s.SnakeHead->object().position().x - before.x, 30.0f, 1e-2f);
}

TEST(SnakeHead, StickHeldOppositeTurnsQuicklyAtFirstThenEverMoreSlowly) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0.0f, true);  // facing +z
    a.engine.Frame(kFrame);
    // An exact half turn has no preferred side, so the small x share settles which way round the
    // head goes.
    a.joystick().SetAxes(0.01f, -1.0f);  // almost straight back, a hair to the right
    std::vector<float> turned;
    float last = 0.0f;
    for (int i = 0; i < 60; ++i) {
        a.engine.Frame(kFrame);
        const core::Vec3 f = s.SnakeHead->object().forward();
        // The run starts facing +z, so f.z is the cosine of the angle turned so far. Rounding can
        // push it just past 1, where acos gives NaN, hence the clamp.
        const float angle = std::acos(std::clamp(f.z, -1.0f, 1.0f));
        turned.push_back(angle - last);
        last = angle;
    }
    EXPECT_GT(last, 2.8f);  // close to a half turn after a second
    EXPECT_GT(turned[1], turned[30]);
    EXPECT_GT(turned[30], turned[59]);
}

TEST(SnakeHead, PastTheInnerEdgeTheHeadTurnsBackDespiteTheStick) {
    const struct {
        float x;
        float expectedSign;  // of the facing's x after one frame, the stick pointing outward (+x)
    } cases[] = {{300.0f, +1.0f}, {397.0f, +1.0f}, {399.0f, -1.0f}, {420.0f, -1.0f}};
    // The 397 and 399 cases bracket the edge. The snake starts facing +z, so the sign of the
    // facing's x shows which side it turned to.
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(300, {c.x, 0, 0}, 0.0f, true);  // tangent to the rim
        a.joystick().SetAxes(1.0f, 0.0f);
        a.engine.Frame(kFrame);
        a.engine.Frame(kFrame);
        EXPECT_EQ(std::copysign(1.0f, s.SnakeHead->object().forward().x), c.expectedSign) << c.x;
    }
}

TEST(SnakeHead, ShowcaseTurnsTowardTheCentreOnceForEachAxisItHasLeft) {
    const struct {
        core::Vec3 at;
        int turns;
    } cases[] = {{{10, 0, 10}, 0}, {{21, 0, 5}, 1}, {{5, 0, -21}, 1}, {{21, 0, 21}, 2}, {{-22, 0, -25}, 2}};
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(300, {0, 0, 0});
        s.aiModule->isDummyPlayer = true;
        a.engine.Frame(kFrame);
        s.aiModule->direction = core::Vec3(0.0f);  // the roaming heading would turn it as well
        core::GameObject& head = s.SnakeHead->object();
        head.SetPosition(c.at);
        head.SetRotation(core::FromYaw(glm::radians(90.0f)));
        core::Quat expected = head.rotation();
        const core::Quat centre = core::LookRotation(-c.at);
        // Each turn slerps from the result of the one before, so two turns by a share t cover 1 -
        // (1 - t)^2 of the angle, not 2t.
        for (int i = 0; i < c.turns; ++i) expected = core::Slerp(expected, centre, s.rotatingSpeed * static_cast<float>(kFrame));
        a.engine.Frame(kFrame);
        const core::Vec3 f = head.forward(), e = core::Forward(expected);
        EXPECT_NEAR(f.x, e.x, 1e-4f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(f.z, e.z, 1e-4f) << c.at.x << "," << c.at.z;
    }
}

TEST(SnakeSegments, SettleAtAFixedSpacingLongerInMotionThanTheGap) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, -150}, 0.0f, true);
    a.Seconds(3.0);
    ASSERT_EQ(s.snakePieces.size(), 25);
    const float g = 0.5f * s.object().localScale();
    // The share of the remaining way a segment covers in one frame at 60 frames a second: 0.3 +
    // 0.65 * 0.25 = 0.4625.
    const float k = 0.3f + 0.65f * (15.0f / 60.0f);
    const float step = 30.0f / 60.0f;
    // In steady motion the piece ahead gains one step a frame and the segment keeps 1 - k of its
    // lag, so the lag settles at step * (1 - k) / k = 0.5 * 0.5375 / 0.4625, about 0.58.
    const float expected = g + step * (1.0f - k) / k;
    for (std::size_t i = 1; i < 10; ++i) {
        const float d = glm::length(Flat(s.snakePieces[i - 1].position() - s.snakePieces[i].position()));
        EXPECT_NEAR(d, expected, 2e-3f) << "segment " << i;
        EXPECT_GT(d, g);
    }
}

TEST(SnakeSegments, LerpShareFollowsTheFrameTime) {
    const struct {
        double dt;
        // These fit 0.3 + 0.65 * min(1, 15 * dt): 1/30 gives 0.3 + 0.325, and from 1/15 upward the
        // share stays at 0.95.
        float share;
    } cases[] = {{1.0 / 60, 0.4625f}, {1.0 / 30, 0.625f}, {1.0 / 15, 0.95f}, {0.25, 0.95f}};
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(300);
        a.Grow(s);
        a.engine.Frame(c.dt);
        EXPECT_NEAR(s.body->piece(3).MOVlerpTime(), c.share, 1e-5f) << c.dt;
    }
}

TEST(SnakeSegments, AtALowFrameRateASegmentCovers95PercentOfTheWay) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 0.0f, true);
    a.Grow(s);
    s.speed = 0.0f;  // a still head keeps the first target still
    a.Frames(30);
    core::GameObject& head = s.SnakeHead->object();
    Piece first = s.body->piece(1);
    const core::Vec3 target = head.position() - head.forward() * (0.5f * s.object().localScale());
    first.SetPosition(core::Vec3(target.x + 2.0f, first.position().y, target.z));
    a.engine.Frame(0.1);
    // A 0.1 second frame is past the cap, so 5 percent of the 2 unit offset is left.
    EXPECT_NEAR(first.position().x - target.x, 0.1f, 1e-4f);
    EXPECT_NEAR(first.position().z, target.z, 1e-4f);
}

TEST(SnakeSegments, EachSegmentSitsOneHundredthBelowThePieceAheadForGood) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0}, 45.0f, true);
    a.Grow(s);
    a.joystick().SetAxes(1.0f, -0.3f);
    a.Seconds(2.0);
    EXPECT_FLOAT_EQ(s.SnakeHead->object().position().y, 0.0f);
    for (std::size_t i = 1; i < s.snakePieces.size(); ++i) {
        EXPECT_NEAR(s.body->piece(i).position().y, -0.01f * static_cast<float>(i), 1e-5f) << i;
        // Glows lie under every body.
        EXPECT_LT(s.body->piece(i).glowPosition().y, -3.02f);
    }
}

TEST(SnakeSegments, TheDeadPlayersBodyStandsStill) {
    Arena a;
    Snake& player = a.AddSnake(300, {0, 0, 0}, 0.0f, true);
    Snake& bot = a.AddSnake(300, {100, 0, 0});
    a.Grow(player);
    a.gm().isDie = true;
    const core::Vec3 playerTail = player.snakePieces.back().position();
    const core::Vec3 botTail = bot.snakePieces.back().position();
    a.Seconds(0.5);
    EXPECT_EQ(player.snakePieces.back().position(), playerTail);
    EXPECT_NE(bot.snakePieces.back().position(), botTail);
}

}  // namespace
