// The bot brain's four writers: roaming every 15 s (5 s for the showcase), sprint draws every 3 s,
// the chase of the last pellet within 7, and the escape away from the centre.

#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "bots/ai.h"
#include "core/physics.h"

namespace {

using arena_test::Arena;
using core::Vec3;

// The brain sits on a child of the bot's root, so `root()` gives an object that `Piece` can hang
// the bot's own parts from. Its trigger has radius 5.
struct Brain : Arena {
    explicit Brain(bool grid = true, bool showcase = false, Vec3 at = {50, 0, 0}) : Arena(grid) {
        core::GameObject& root = engine.Create("Bot");
        core::GameObject& head = engine.Create("Head", &root);
        head.SetLocalPosition(at);
        ai = &head.AddComponent<AI>();
        ai->isDummyPlayer = showcase;
        head.AddComponent<core::TriggerCircle>(5.0f);
        engine.Place(root);
    }
    // Another snake's piece at `at`, tagged `tag`, under its own root (or under the bot's own).
    core::GameObject& Piece(Vec3 at, const char* tag, bool own = false) {
        // An own piece shares the bot's root. Any other piece gets a freshly spawned root, and the
        // parent is what sets the two apart when their tags are equal.
        core::GameObject* parent = own ? &ai->object().root() : &engine.Spawn("Other");
        core::GameObject& o = engine.Create(tag, parent);
        o.SetTag(tag);
        o.SetPosition(at);
        o.AddComponent<core::TriggerCircle>(1.0f);
        engine.Place(o);
        return o;
    }
    AI* ai = nullptr;
};

TEST(BotBrain, RoamingReheadsOnlyEveryIntervalTowardAPointWithinReach) {
    struct Case {
        bool showcase;
        double interval;
        float reach;
    };
    for (const Case c : {Case{false, 15.0, 100.0f}, Case{true, 5.0, 60.0f}}) {
        Brain b(true, c.showcase);
        b.Frames(1);
        const Vec3 first = b.ai->direction;
        // The heading is the unscaled offset from the head to its target, so adding the head's
        // position gives the target back. Reach is then measured from the arena's centre, not from
        // the bot at (50, 0, 0).
        const Vec3 target = first + b.ai->object().position();
        EXPECT_LE(std::hypot(target.x, target.z), c.reach);
        EXPECT_EQ(target.y, 0.0f) << "the target keeps the starting height";
        // The two waits straddle the redraw: for 15 s, the heading must still hold at about 14.9 s
        // and must have changed by about 15.1 s.
        b.Seconds(c.interval - 0.1);
        EXPECT_EQ(b.ai->direction, first) << c.interval;
        b.Seconds(0.2);
        EXPECT_NE(b.ai->direction, first) << c.interval;
    }
}

TEST(BotBrain, SprintIsDrawnEveryThreeSecondsAboutOneInFourAndNeverForTheShowcase) {
    Brain b;
    b.Frames(1);
    int sprints = 0, changesOffTick = 0;
    bool last = b.ai->sprint;
    // With 400 draws at a chance of 0.25, the share has a standard deviation of about 0.022, so
    // the tolerance of 0.07 is a little over three of them.
    const int ticks = 400;
    for (int t = 0; t < ticks; ++t) {
        for (int f = 0; f < 179; ++f) {  // within a 3-second wait the flag holds
            b.Frames(1);
            if (b.ai->sprint != last) ++changesOffTick;
        }
        // This is the 180th frame of the wait, the only one on which the flag may change, so
        // `last` is refreshed only after it.
        b.Frames(1);
        last = b.ai->sprint;
        sprints += last ? 1 : 0;
    }
    EXPECT_EQ(changesOffTick, 0);
    EXPECT_NEAR(sprints / double(ticks), 0.25, 0.07);

    Brain showcase(true, true);
    showcase.Seconds(30.0);
    EXPECT_FALSE(showcase.ai->sprint);
}

// The parameter is handed to `Arena` as `grid`, so the same table must hold with the grid and with
// plain loops.
class Chase : public ::testing::TestWithParam<bool> {};

TEST_P(Chase, LastPelletInTagOrderStrictlyWithinSevenWins) {
    struct Case {
        const char* what;
        std::vector<Vec3> pellets;  // relative to the bot, in creation order
        int chased;                 // index, or -1 for none
    };
    const Case cases[] = {
        {"one inside", {{6.99f, 0, 0}}, 0},
        {"exactly seven", {{7.0f, 0, 0}}, -1},
        {"height counts", {{5.0f, 5.0f, 0}}, -1},
        {"later in order wins though farther", {{1, 0, 0}, {0, 0, -6}}, 1},
        {"one outside after one inside", {{0, 0, 3}, {20, 0, 0}}, 0},
    };
    // The height case lies sqrt(25 + 25) = 7.07 away, outside the limit although its x is only 5.
    // In the two-pellet case both are in range, at 1 and 6, and the second wins.
    for (const Case& c : cases) {
        Brain b(GetParam());
        // The first frame draws a roaming heading. The next roaming draw is seconds away, so a
        // heading that matches a pellet after the second frame comes from the chase.
        b.Frames(1);
        const Vec3 me = b.ai->object().position();
        for (const Vec3& p : c.pellets) b.Pellet(me + p, false);  // growing pellets count too
        b.Frames(1);
        if (c.chased < 0) {
            // A chase would copy the pellet's x offset into the heading, so a different x shows
            // that the roaming heading stayed.
            EXPECT_NE(b.ai->direction.x, c.pellets[0].x) << c.what;
        } else {
            const Vec3 d = c.pellets[static_cast<std::size_t>(c.chased)];
            EXPECT_NEAR(b.ai->direction.x, d.x, 1e-4f) << c.what;
            EXPECT_NEAR(b.ai->direction.z, d.z, 1e-4f) << c.what;
            EXPECT_EQ(b.ai->direction.y, me.y) << "the brain's own height replaces y";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Chase, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& path) { return path.param ? "Grid" : "PlainLoops"; });

TEST(BotBrain, OverlapWithAnotherSnakeTurnsTheBotAwayFromTheCentre) {
    struct Case {
        const char* tag;
        bool own;
        bool escapes;
    };
    const Case cases[] = {{"SnakePart", false, true}, {"Snake", false, true}, {"SnakePart", true, false},
                          {"Untagged", false, false}, {"PowerUp", false, false}};
    for (const Case& c : cases) {
        Brain b(true, false, {300, 0, 40});
        b.Frames(1);
        // A known heading replaces the one roaming drew on the first frame, so the cases without
        // an escape can check that nothing wrote to it.
        b.ai->direction = Vec3(-1, 0, 0);
        // The piece is 2 units from the head, well within the summed radii of 5 and 1, so every
        // case overlaps and only tag and root decide.
        b.Piece({302, 0, 40}, c.tag, c.own);
        b.Frames(3);
        if (c.escapes) EXPECT_EQ(b.ai->direction, Vec3(300, 0, 40)) << c.tag;
        else EXPECT_EQ(b.ai->direction, Vec3(-1, 0, 0)) << c.tag << (c.own ? " (own)" : "");
    }
}

TEST(BotBrain, ALongOverlapRedrawsTheSprintEveryStepAboutOneInSeven) {
    Brain b;
    b.Frames(1);
    b.Piece(b.ai->object().position(), "SnakePart");
    int on = 0, draws = 0;
    for (int i = 0; i < 3000; ++i) {
        b.engine.physics().Step();  // one physics step, one draw
        ++draws;
        on += b.ai->sprint ? 1 : 0;
    }
    // Over 3000 draws the standard deviation is about 0.006. The accepted band, roughly 0.113 to
    // 0.173, also excludes the one-in-four rate of the timed draw.
    EXPECT_NEAR(on / double(draws), 1.0 / 7.0, 0.03);
}

}  // namespace
