// The snake's length, scale, sprint and glow.

#include <cmath>

#include "snake_fixture.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

TEST(SnakeBody, PartsForPointsFollowTheBands) {
    const struct {
        int points, parts;
    } cases[] = {
        {300, 25},  {1000, 60},  {1999, 109}, {2000, 110}, {3999, 176}, {4000, 176},
        {6999, 242}, {7000, 242}, {9999, 301}, {10000, 300}, {250000, 300},
    };
    for (const auto& c : cases) EXPECT_EQ(Snake::PartsForPoints(c.points), c.parts) << c.points;
}

TEST(SnakeBody, GrowsOnePiecePerFrameAndTrimsTheLateExtraPiece) {
    Arena a;
    Snake& s = a.AddSnake(300, {0, 0, 0});
    std::vector<std::size_t> counts;
    for (int i = 0; i < 40; ++i) {
        a.engine.Frame(kFrame);
        counts.push_back(static_cast<std::size_t>(s.snakePieces.size()));
    }
    EXPECT_EQ(counts.front(), 1u);  // the head only, in the frame it starts
    for (std::size_t i = 1; i < counts.size(); ++i) {
        EXPECT_LE(counts[i], counts[i - 1] + 1) << "frame " << i;
        EXPECT_GE(counts[i] + 1, counts[i - 1]) << "frame " << i;
    }
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 26u);
    EXPECT_EQ(counts.back(), 25u);
    EXPECT_EQ(s.body->localPosition.size(), 24u) << "the extra piece's entries are gone";
}

TEST(SnakeBody, ShrinksOnePiecePerFrameWhenPointsFall) {
    Arena a;
    Snake& s = a.AddSnake(1000);
    a.Grow(s);
    ASSERT_EQ(s.snakePieces.size(), 60);
    s.points = 600;  // asks for 40
    for (int i = 1; i <= 20; ++i) {
        a.engine.Frame(kFrame);
        EXPECT_EQ(s.snakePieces.size(), 60 - i);
    }
    a.Frames(5);
    EXPECT_EQ(s.snakePieces.size(), 40);
}

TEST(SnakeBody, PointsNeverStayBelowTheStart) {
    Arena a;
    Snake& s = a.AddSnake(300);
    a.Frames(2);
    s.points = 120;
    a.engine.Frame(kFrame);
    EXPECT_EQ(s.points, 300);
}

TEST(SnakeBody, PlayerPaysThreePointsOnStartingWhetherOrNotSprinting) {
    Arena a;
    Snake& player = a.AddSnake(1000, {0, 0, 0}, 0, true);
    Snake& bot = a.AddSnake(1000, {100, 0, 0});
    a.engine.Frame(kFrame);
    EXPECT_EQ(player.points, 997);
    EXPECT_EQ(bot.points, 1000);
    a.Seconds(2.0);
    EXPECT_EQ(player.points, 997);  // not sprinting: no further cost
}

TEST(SnakeBody, SprintCostsThreePointsEveryHalfSecondAndIsFreeAtTheMinimum) {
    Arena a;
    Snake& rich = a.AddSnake(1000, {0, 0, 0}, 0, true);
    a.engine.Frame(kFrame);
    a.joystick().isSprint = true;
    a.Seconds(2.0);
    // Charges at 0.5, 1.0, 1.5 and 2.0 s after the start.
    EXPECT_EQ(rich.points, 997 - 4 * 3);
    EXPECT_EQ(rich.speedMultiplier, 2);

    Arena b;
    Snake& poor = b.AddSnake(300, {0, 0, 0}, 0, true);
    b.joystick().isSprint = true;
    b.Seconds(3.0);
    EXPECT_EQ(poor.points, 300);
}

TEST(SnakeBody, SprintFollowsTheJoystickForThePlayerAndTheBrainForBots) {
    Arena a;
    Snake& player = a.AddSnake(300, {0, 0, 0}, 0, true);
    Snake& bot = a.AddSnake(300, {100, 0, 0});
    a.engine.Frame(kFrame);
    bot.aiModule->sprint = true;
    a.joystick().isSprint = false;
    a.engine.Frame(kFrame);
    EXPECT_EQ(player.speedMultiplier, 1);
    EXPECT_EQ(bot.speedMultiplier, 2);
    player.aiModule->sprint = true;  // ignored for the player
    a.joystick().isSprint = true;
    bot.aiModule->sprint = false;
    a.engine.Frame(kFrame);
    EXPECT_EQ(player.speedMultiplier, 2);
    EXPECT_EQ(bot.speedMultiplier, 1);
}

TEST(SnakeBody, ScaleEasesTowardItsTargetAndJumpsToTheClamp) {
    const struct {
        int points;
        double dt;
        float expected;  // after one frame from 0.79
    } cases[] = {
        {3000, 1.0 / 60, 0.79f + (1.15f - 0.79f) / 60.0f},
        {3000, 0.25, 0.79f + (1.15f - 0.79f) * 0.25f},
        {300, 1.0 / 60, 0.79f},
        {13000, 1.0 / 60, 0.0f},   // target just below 2.5: eased, not clamped
        {40000, 1.0 / 60, 2.5f},  // target above 2.5: at once
    };
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(c.points);
        a.engine.Frame(c.dt);
        if (c.points == 13000) {
            const float target = 0.04f * (13000.0f / 300.0f) + 0.75f;
            EXPECT_LE(target, 2.5f);
            EXPECT_NEAR(s.referenceScale, 0.79f + (target - 0.79f) / 60.0f, 1e-5f);
        } else {
            EXPECT_NEAR(s.referenceScale, c.expected, 1e-5f) << c.points << " at " << c.dt;
        }
    }
}

TEST(SnakeBody, GlowFadesInOverHalfASecondAndOutTwiceAsFastAfterThePlayersDeath) {
    Arena a;
    Snake& bot = a.AddSnake(300, {100, 0, 0});
    Snake& player = a.AddSnake(300, {0, 0, 0}, 0, true);
    a.engine.Frame(kFrame);
    // The brain's first sprint draw may already have lit the first frame.
    const float lit = bot.SnakeHead->glow->color.a;
    ASSERT_TRUE(lit == 0.0f || std::abs(lit - 1.0f / 30.0f) < 1e-4f) << lit;
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.aiModule->sprint = true;  // outvotes the brain's own draws
            a.engine.Frame(kFrame);
        }
    };
    step(15);
    EXPECT_NEAR(bot.SnakeHead->glow->color.a, lit + 0.5f, 1e-4f);
    step(15);
    EXPECT_FLOAT_EQ(bot.SnakeHead->glow->color.a, 1.0f);

    a.joystick().isSprint = true;
    a.Seconds(0.5);
    ASSERT_FLOAT_EQ(player.SnakeHead->glow->color.a, 1.0f);
    for (std::size_t i = 1; i < player.snakePieces.size(); ++i) {
        EXPECT_FLOAT_EQ(player.body->piece(i).glowAlpha(), 1.0f);
    }
    a.gm().isDie = true;  // still sprinting, but dead
    a.Frames(6);
    EXPECT_NEAR(player.SnakeHead->glow->color.a, 1.0f - 4.0f * 6.0f / 60.0f, 1e-4f);
    a.Frames(10);
    EXPECT_FLOAT_EQ(player.SnakeHead->glow->color.a, 0.0f);
    for (std::size_t i = 1; i < player.snakePieces.size(); ++i) {
        EXPECT_FLOAT_EQ(player.body->piece(i).glowAlpha(), 0.0f);
    }
}

}  // namespace

namespace {

struct Pose {
    core::Vec3 position;
    core::Quat rotation;
    float glow;
};

// Every segment of every snake, frame after frame, with the bodies walked in lanes or one by one.
std::vector<std::vector<Pose>> Follow(int snakes, SnakeBody::LanesWide lanes) {
    SnakeBody::lanesWide = lanes;
    Arena a;
    std::vector<Snake*> all;
    for (int k = 0; k < snakes; ++k) {
        // Lengths differ, and not in the order the snakes are made, so lanes are filled out of
        // order and run out at different segments; the first is the player.
        const int points = 300 + 250 * (5 * k % snakes);
        all.push_back(&a.AddSnake(points, {40.0f * static_cast<float>(k), 0.0f, 0.0f}, 0.0f, k == 0));
    }
    a.joystick().SetAxes(1.0f, 0.4f);
    std::vector<std::vector<Pose>> frames;
    for (int f = 0; f < 240; ++f) {
        if (f == 120) a.joystick().isSprint = true;
        if (f == 180) a.gm().isDie = true;  // the player's body stands still from here on
        a.engine.Frame(kFrame);
        std::vector<Pose>& poses = frames.emplace_back();
        for (Snake* s : all) {
            for (std::size_t i = 1; i < s->snakePieces.size(); ++i) {
                const Piece p = s->body->piece(i);
                poses.push_back({p.position(), p.rotation(), p.glowAlpha()});
            }
        }
    }
    SnakeBody::lanesWide = SnakeBody::LanesWide::kWidest;
    return frames;
}

}  // namespace

TEST(SnakeBody, BodiesWalkedInLanesMoveExactlyAsEachWalkedAlone) {
    using Lanes = SnakeBody::LanesWide;
    // Up to 8 bodies fill the two four-lane vectors and up to 16 the two eight-lane ones (where the
    // processor has them), so 9 and 19 also leave a group part full.
    for (int snakes : {1, 4, 6, 9, 19}) {
        const auto alone = Follow(snakes, Lanes::kAlone);
        for (const Lanes width : {Lanes::kFour, Lanes::kWidest}) {
            const auto lanes = Follow(snakes, width);
            ASSERT_EQ(lanes.size(), alone.size());
            for (std::size_t f = 0; f < lanes.size(); ++f) {
                ASSERT_EQ(lanes[f].size(), alone[f].size()) << snakes << " snakes, frame " << f;
                for (std::size_t i = 0; i < lanes[f].size(); ++i) {
                    const Pose& l = lanes[f][i];
                    const Pose& o = alone[f][i];
                    ASSERT_TRUE(l.position == o.position && l.rotation == o.rotation && l.glow == o.glow)
                        << snakes << " snakes, " << (width == Lanes::kFour ? "four" : "widest") << " lanes, frame "
                        << f << ", segment " << i;
                }
            }
        }
    }
}
