// Contacts between snakes and what a death leaves behind.

#include <algorithm>
#include <utility>

#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "pickups/power.h"
#include "pickups/power_manager.h"
#include "presentation/sound_manager.h"
#include "snake_fixture.h"

namespace {

using snaketest::Arena;
using snaketest::kFrame;

// Vibration needs both a phone and the setting on.
const struct {
    bool mobile;
    int vibration;
    std::size_t pulses;
} kVibrationCases[] = {{true, 1, 1}, {true, 0, 0}, {false, 1, 0}};

bool Died(const core::Ref<Snake>& s) { return !s || s->dieing; }

// Two still snakes, A at the origin facing +z with its body behind it, B far to the side, both
// past their immunity and with their brains quiet.
struct Duel {
    Arena a;
    core::Ref<Snake> A, B;

    // Reports go out in creation order; `bOlder` makes B the older snake, whose report comes first.
    Duel(int aPoints, int bPoints, bool aPlayer, bool bOlder = false) {
        if (bOlder) B = &a.AddSnake(bPoints, {100, 0, 0}, 0.0f);
        A = &a.AddSnake(aPoints, {0, 0, 0}, 0.0f, aPlayer);
        if (!bOlder) B = &a.AddSnake(bPoints, {100, 0, 0}, 0.0f);
        a.engine.Frame(kFrame);
        // Still heads that keep their facing lay their bodies out straight behind them.
        for (Snake* s : {A.get(), B.get()}) {
            s->speed = 0.0f;
            s->aiModule->direction = core::Vec3(0.0f);
        }
        a.Grow(*A.get());
        a.Grow(*B.get());
        for (Snake* s : {A.get(), B.get()}) s->SnakeHead->timerToBeActive = -1.0f;
        a.engine.Frame(kFrame);
        // The player's sprint cost may have taken its first bite at the start; the contact rule
        // compares the points the case names.
        A->points = aPoints;
        B->points = bPoints;
    }
    void BHeadTo(core::Vec3 at) { B->SnakeHead->object().SetPosition(at); }
    // Two frames hold at least one physics step.
    void Touch() { a.Frames(2); }
    core::Vec3 ASegment(int i) { return A->body->piece(i).position(); }
};

// Both heads of a contact get their own report, the older snake's first. The outcome must not
// depend on that order, so every case runs with A older and with B older.
TEST(SnakeContacts, TheContactRuleInEitherCreationOrder) {
    enum Touch { HeadOnSegment, HeadOnHead, Crossing, Nothing, ImmuneOnSegment };
    const struct {
        const char* name;
        int a, b;
        bool aPlayer;
        Touch touch;
        bool aDies, bDies;
        int kills;
    } cases[] = {
        {"a segment kills the smaller head", 800, 500, false, HeadOnSegment, false, true, 0},
        {"a segment kills the larger head", 500, 800, false, HeadOnSegment, false, true, 0},
        {"head to head the larger dies", 500, 800, false, HeadOnHead, false, true, 0},
        {"head to head the larger dies, other way", 800, 500, false, HeadOnHead, true, false, 0},
        {"equal heads both live", 600, 600, false, HeadOnHead, false, false, 0},
        {"equal heads with the player: a kill, both live", 600, 600, true, HeadOnHead, false, false, 1},
        {"own body never kills", 600, 600, false, Nothing, false, false, 0},
        {"immune head lives on a body", 800, 500, false, ImmuneOnSegment, false, false, 0},
        {"the player's body scores a kill", 800, 500, true, HeadOnSegment, false, true, 1},
        {"a smaller bot head on the player's head: kill, and the player dies", 800, 500, true, HeadOnHead, true, false, 1},
        {"a larger bot head on the player's head: kill, the bot dies", 500, 800, true, HeadOnHead, false, true, 1},
        // Whichever report runs first, its snake dies and is untagged; the other head touched a
        // live body in the same step and dies too.
        {"each head on the other's body: both die", 700, 700, false, Crossing, true, true, 0},
        {"each head on the other's body, with the player: both die, a kill", 500, 900, true, Crossing, true, true, 1},
    };
    for (const auto& c : cases) {
        for (const bool bOlder : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bOlder ? ", B older" : ", A older"));
            Duel d(c.a, c.b, c.aPlayer, bOlder);
            if (c.touch == ImmuneOnSegment) d.B->SnakeHead->timerToBeActive = 2.0f;
            if (c.touch == HeadOnSegment || c.touch == ImmuneOnSegment) d.BHeadTo(d.ASegment(12));
            // Just ahead of A's head: the heads overlap, A's first segment is out of reach.
            if (c.touch == HeadOnHead) d.BHeadTo(d.A->SnakeHead->object().position() + core::Vec3(0.0f, 0.0f, 3.2f));
            if (c.touch == Crossing) {
                const core::Vec3 onA = d.ASegment(12), onB = d.B->body->piece(12).position();
                d.A->SnakeHead->object().SetPosition(onB);
                d.BHeadTo(onA);
                // One step, before any segment can follow its moved head.
                d.a.engine.physics().Step();
            } else {
                d.Touch();
            }
            // A lasting overlap is reported once: the immune head survives it after its grace ends too.
            if (c.touch == ImmuneOnSegment) d.a.Seconds(2.5);
            EXPECT_EQ(Died(d.A), c.aDies);
            EXPECT_EQ(Died(d.B), c.bDies);
            EXPECT_EQ(d.a.gm().totalKill, c.kills);
        }
    }
}

// A bot head that lands on the player's head and a segment in one step is one kill, however the
// points compare, whichever snake is older and whichever of the two reports its head gets first.
TEST(SnakeContacts, AHeadOnThePlayersHeadAndBodyAtOnceIsOneKill) {
    const struct {
        const char* name;
        int player, bot;
        bool playerDies;
    } cases[] = {
        {"a smaller bot: the larger player dies too", 800, 500, true},
        {"an equal bot", 600, 600, false},
        {"a larger bot", 500, 800, false},
    };
    for (const auto& c : cases) {
        for (const bool botOlder : {false, true}) {
            for (const bool segmentFirst : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (botOlder ? ", bot older" : ", player older") +
                             (segmentFirst ? ", segment reported first" : ", head reported first"));
                Duel d(c.player, c.bot, true, botOlder);
                d.a.services.mobile = true;
                d.a.prefs.SetInt("Vibration", 1);
                // A step reports the pair with the lower creation number first; segments are made
                // after their head, so numbering them below it sends their reports first.
                if (segmentFirst) std::fill(d.A->body->sequence.begin(), d.A->body->sequence.end(), 0);
                const core::Vec3 head = d.A->SnakeHead->object().position();
                d.BHeadTo(head + (d.ASegment(1) - head) * 0.5f);
                d.a.engine.physics().Step();
                EXPECT_TRUE(Died(d.B));
                EXPECT_EQ(Died(d.A), c.playerDies);
                EXPECT_EQ(d.a.gm().totalKill, 1);
                EXPECT_EQ(d.a.services.vibrations.size(), c.playerDies ? 2u : 1u);
            }
        }
    }
}

TEST(SnakeContacts, KillCreditVibratesOnlyOnAPhoneWithVibrationOn) {
    for (const auto& c : kVibrationCases) {
        Duel d(800, 500, true);
        d.a.services.mobile = c.mobile;
        d.a.prefs.SetInt("Vibration", c.vibration);
        d.BHeadTo(d.ASegment(12));
        d.Touch();
        ASSERT_TRUE(Died(d.B));
        EXPECT_EQ(d.a.services.vibrations.size(), c.pulses);
        if (c.pulses) {
            EXPECT_EQ(d.a.services.vibrations[0], 50);
        }
    }
}

TEST(SnakeContacts, TheBodyOfADyingSnakeIsHarmless) {
    Duel d(800, 500, true);
    d.A->SnakeHead->Die();  // the player's body lingers, untagged, for a second
    d.a.engine.Frame(kFrame);
    ASSERT_TRUE(d.A);
    d.BHeadTo(d.ASegment(12));
    d.Touch();
    EXPECT_FALSE(Died(d.B));
    EXPECT_EQ(d.A->SnakeHead->object().tag(), "Untagged");
    for (std::size_t i = 1; i < d.A->snakePieces.size(); ++i) EXPECT_EQ(d.A->body->piece(i).tag(), "Untagged") << i;
}

int DeathPellets(Arena&) {
    const auto pellets = std::as_const(*FoodManager::instance).Pellets();
    return static_cast<int>(std::count_if(pellets.begin(), pellets.end(), [](const Food* f) { return f->deathFood; }));
}

int DeathPowers(Arena&) {
    const auto powers = std::as_const(*PowerManager::instance).Powers();
    return static_cast<int>(std::count_if(powers.begin(), powers.end(), [](const Power* p) { return p->isDeathPower; }));
}

TEST(SnakeDeath, DropsAPelletAtEveryFourthSegmentOnlyWithinSightOfTheCamera) {
    const float h = 50.0f;  // the camera's height in the scene data
    const struct {
        int points;
        float cameraDistance;  // 3-D, from the head
        int pellets;
    } cases[] = {{300, 50.0f, 6}, {1000, 120.0f, 14}, {7000, 60.0f, 60}, {300, 249.5f, 6}, {300, 250.5f, 0}, {1000, 400.0f, 0}};
    for (const auto& c : cases) {
        Arena a;
        Snake& s = a.AddSnake(c.points, {0, 0, 0});
        a.Grow(s);
        const auto n = static_cast<std::size_t>(s.snakePieces.size());
        const core::Vec3 head = s.SnakeHead->object().position();
        a.MoveCamera({head.x + std::sqrt(c.cameraDistance * c.cameraDistance - h * h), h, head.z});
        core::Ref<Snake> ref(&s);
        s.SnakeHead->Die();
        EXPECT_EQ(DeathPellets(a), c.pellets) << c.points << " pieces " << n << " at " << c.cameraDistance;
        EXPECT_EQ(static_cast<std::size_t>(c.pellets), c.cameraDistance <= 250.0f ? (n - 1) / 4 : 0u);
        EXPECT_EQ(DeathPowers(a), 1);
        a.engine.Frame(kFrame);
        EXPECT_FALSE(ref) << "a bot is removed in the frame it dies";
    }
}

TEST(SnakeDeath, ReplacementPointsComeFromTheDeadSnakesBand) {
    const struct {
        int dead, lo, hi;  // replacement in [lo, hi)
    } cases[] = {{300, 250, 1000}, {999, 250, 1000}, {1000, 1000, 2000}, {1500, 1000, 2000},
                 {1999, 1000, 2000}, {2000, 2000, 5000}, {9000, 2000, 5000}};
    core::Random random;
    for (const auto& c : cases) {
        for (int i = 0; i < 200; ++i) {
            const int p = Snake::ReplacementPoints(c.dead, random);
            ASSERT_GE(p, c.lo) << c.dead;
            ASSERT_LT(p, c.hi) << c.dead;
        }
    }
    Arena a;
    Snake& s = a.AddSnake(1500, {0, 0, 0});
    a.Grow(s);
    s.SnakeHead->Die();
    a.engine.Frame(kFrame);
    std::vector<int> bots;
    a.engine.ForEachObject([&](core::GameObject& o) {
        if (const Snake* b = o.GetComponent<Snake>(); b && !o.parent()) bots.push_back(b->points);
    });
    ASSERT_EQ(bots.size(), 1u);
    EXPECT_GE(bots[0], 1000);
    EXPECT_LT(bots[0], 2000);
}

TEST(SnakeDeath, ThePlayersDeathSoundVibrationAndGameOverASecondLater) {
    for (const auto& c : kVibrationCases) {
        Arena a;
        a.services.mobile = c.mobile;
        a.prefs.SetInt("Vibration", c.vibration);
        Snake& s = a.AddSnake(1000, {0, 0, 0}, 0.0f, true);
        a.Grow(s);
        const int points = s.points;
        const int sounds = SoundManager::instance->dieSource->playCount();
        s.SnakeHead->Die();
        EXPECT_TRUE(a.gm().isDie);
        EXPECT_EQ(SoundManager::instance->dieSource->playCount(), sounds + 1);
        EXPECT_EQ(a.services.vibrations.size(), c.pulses);
        EXPECT_FALSE(s.SnakeHead->object().activeSelf());

        a.Seconds(0.95);
        EXPECT_EQ(a.gm().coinToRespawnAmount, 0) << "the game-over event waits a second";
        a.Seconds(0.1);
        EXPECT_EQ(a.gm().coinToRespawnAmount, 100) << "the game-over event has run: the continue offer's price";
        EXPECT_TRUE(a.gm().isDie);
        // The removed snake's points stay readable for the match flow.
        EXPECT_EQ(Snake::player.live(), nullptr);
        EXPECT_EQ(Snake::player->points, points);
        EXPECT_EQ(Snake::player->snakeName, "You");
    }
}

}  // namespace
