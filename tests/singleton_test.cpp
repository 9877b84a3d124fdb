// The one copy `instance` names: the template's two rules as copies come and go in either order,
// and the rule each of the game's managers claims by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_net_g.h"
#include "ads/ad_net_i.h"
#include "ads/ad_net_u.h"
#include "ads/r_manager.h"
#include "ads/show_toast.h"
#include "bots/population.h"
#include "core/engine.h"
#include "core/prefs.h"
#include "core/singleton.h"
#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "pickups/arena_scan.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "presentation/ability_manager.h"
#include "presentation/camera_manager.h"
#include "presentation/score_board.h"
#include "presentation/settings_manager.h"
#include "presentation/shop_manager.h"
#include "presentation/sound_manager.h"
#include "snakes/simple_joystick.h"

namespace {

using core::Keep;
// The step given to each Frame, a sixtieth of a second. What counts here is less the time than the
// frame itself: a removal asked for with Remove is carried out in the next Frame, and until then
// the copy is still there.
constexpr double kDt = 1.0 / 60.0;

// Claims by the rule it is given, as a manager does in its Awake.
struct Seat : core::Singleton<Seat> {
    // The rule comes in from outside so that one type, with its one static instance, can be tried
    // under both rules.
    explicit Seat(Keep r) : rule(r) {}
    Keep rule;
    // Runs during Place when the copy is enabled, which is why a Make step can name the new holder
    // without a frame in between.
    void Awake() override { Claim(rule); }
};

// Copy A or B: a component on a child, so a losing copy is seen to remove its whole tree.
enum class Op { MakeA, MakeB, RemoveA, RemoveB, Frame };
struct Step {
    Op op;
    char holder;  // 'A', 'B' or '-' for none, right after the step
};

TEST(Singleton, EachRuleNamesTheRightCopyWhicheverOrderTheyComeAndGo) {
    // In the second row B takes the role from A. RemoveB merely asks, so B still holds it; the
    // frame carries the removal out and leaves none, although A lives on. In the fourth row B
    // finds A in place and removes its own tree in the next frame, so nothing survives once A goes
    // too.
    const struct {
        const char* name;
        Keep rule;
        std::vector<Step> steps;
        const char* survivors;  // the copies' trees still in the scene at the end
    } cases[] = {
        {"latest: a second copy takes over while the first lives", Keep::Latest,
         {{Op::MakeA, 'A'}, {Op::MakeB, 'B'}, {Op::Frame, 'B'}, {Op::RemoveA, 'B'}, {Op::Frame, 'B'}}, "B"},
        {"latest: the holder goes first, and the role does not fall back", Keep::Latest,
         {{Op::MakeA, 'A'}, {Op::MakeB, 'B'}, {Op::RemoveB, 'B'}, {Op::Frame, '-'}, {Op::RemoveA, '-'}, {Op::Frame, '-'}},
         ""},
        {"latest: the first goes before the second comes", Keep::Latest,
         {{Op::MakeA, 'A'}, {Op::RemoveA, 'A'}, {Op::Frame, '-'}, {Op::MakeB, 'B'}, {Op::Frame, 'B'}}, "B"},
        {"first: a second copy made while the first lives removes itself", Keep::First,
         {{Op::MakeA, 'A'}, {Op::MakeB, 'A'}, {Op::Frame, 'A'}, {Op::RemoveA, 'A'}, {Op::Frame, '-'}}, ""},
        {"first: the first goes before the second comes", Keep::First,
         {{Op::MakeA, 'A'}, {Op::RemoveA, 'A'}, {Op::Frame, '-'}, {Op::MakeB, 'B'}, {Op::Frame, 'B'}}, "B"},
        // As a scene load does: the old copy's removal is asked, the new one comes in that frame.
        {"first: the holder keeps it until its removal is carried out", Keep::First,
         {{Op::MakeA, 'A'}, {Op::RemoveA, 'A'}, {Op::MakeB, 'A'}, {Op::Frame, '-'}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            core::Engine engine;
            // These references read as null once their tree is gone, so a step or the count of
            // survivors can ask about a copy that has removed itself.
            core::ObjectRef trees[2];
            Seat* seats[2] = {nullptr, nullptr};
            // Null is tested first: before A is made seats[0] is null too, and an empty role would
            // read as A. The pointers are compared and not followed, so a removed seat does no
            // harm.
            auto holder = [&] { return Seat::instance == nullptr ? '-' : Seat::instance == seats[0] ? 'A' : 'B'; };
            for (const Step& s : c.steps) {
                const int which = s.op == Op::MakeA || s.op == Op::RemoveA ? 0 : 1;
                switch (s.op) {
                case Op::MakeA:
                case Op::MakeB: {
                    core::GameObject& root = engine.Create(which == 0 ? "A" : "B");
                    seats[which] = &engine.Create("seat", &root).AddComponent<Seat>(c.rule);
                    trees[which] = core::ObjectRef(&root);
                    // Placing comes last because it wakes the seat, which claims at once and needs
                    // its rule and its place in the tree by then.
                    engine.Place(root);
                    break;
                }
                case Op::RemoveA:
                case Op::RemoveB:
                    if (core::GameObject* o = trees[which].get()) engine.Remove(*o);
                    break;
                case Op::Frame:
                    engine.Frame(kDt);
                    break;
                }
                // The pointer difference is the step's index, counted from 0.
                EXPECT_EQ(holder(), s.holder) << "after step " << (&s - c.steps.data());
            }
            std::string survivors;
            if (trees[0].get()) survivors += 'A';
            if (trees[1].get()) survivors += 'B';
            // Counted while the engine still lives, since its end removes the remaining trees.
            EXPECT_EQ(survivors, c.survivors);
        }
        EXPECT_EQ(Seat::instance, nullptr) << "the engine's end removes every copy";
    }
}

TEST(Singleton, ACopyThatIsNeverWokenClaimsForItselfAndGivesTheRoleBackWhenRemoved) {
    {
        core::Engine engine;
        core::GameObject& o = engine.Create("seat");
        Seat& seat = o.AddComponent<Seat>(Keep::Latest);
        // Switched off before it is placed, so Awake does not run and the role stays empty until
        // Claim is called by hand.
        seat.SetEnabled(false);
        engine.Place(o);
        EXPECT_EQ(Seat::instance, nullptr);
        EXPECT_TRUE(seat.Claim(Keep::Latest));
        EXPECT_EQ(Seat::instance, &seat);
        engine.Remove(o);
        engine.Frame(kDt);
        EXPECT_EQ(Seat::instance, nullptr);
    }
    // The instance is static and outlives the engine, so a role not given back would point to a
    // dead copy here.
    EXPECT_EQ(Seat::instance, nullptr);
}

// Each manager as the game makes it: a bare copy, switched off once woken so none of its per-frame
// work runs without the scene it expects.
struct Manager {
    const char* name;
    Keep rule;
    // Plain function pointers let managers of different types share one table. Both speak of the
    // base Component, so the holder can be compared with the copy that was made.
    core::Component& (*make)(core::Engine&);
    const core::Component* (*held)();
};

template <class T, class... Args>
core::Component& Make(core::Engine& engine, Args... args) {
    core::GameObject& o = engine.Create("copy");
    T& c = o.AddComponent<T>(args...);
    engine.Place(o);
    // This has to follow Place: a copy switched off earlier would not wake, and so would not
    // claim.
    c.SetEnabled(false);
    return c;
}

template <class T>
const core::Component* Held() {
    return T::instance;
}

template <class T>
constexpr Manager Of(const char* name, Keep rule) {
    // Serves managers built without arguments; one that needs them gets its own lambda in the
    // table.
    return {name, rule, [](core::Engine& e) -> core::Component& { return Make<T>(e); }, &Held<T>};
}

TEST(Singleton, EveryManagerKeepsItsRuleInBothOrders) {
    // The managers that survive scene loads keep the first copy; the rest are the latest one's.
    const Manager managers[] = {
        Of<TheGameController>("TheGameController", Keep::First),
        Of<R_Manager>("R_Manager", Keep::First),
        {"AdNetIScript", Keep::First,
         [](core::Engine& e) -> core::Component& { return Make<AdNetIScript>(e, "a1b2c3d4e", "e4d3c2b1a"); },
         &Held<AdNetIScript>},
        Of<AdNetGInterstitial>("AdNetGInterstitial", Keep::First),
        Of<AdNetGRewarded>("AdNetGRewarded", Keep::First),
        Of<AdNetURewarded>("AdNetURewarded", Keep::First),
        Of<GameManager>("GameManager", Keep::Latest),
        Of<Population>("Population", Keep::Latest),
        Of<FoodManager>("FoodManager", Keep::Latest),
        Of<PowerManager>("PowerManager", Keep::Latest),
        Of<ArenaScan>("ArenaScan", Keep::Latest),
        Of<ScoreBoard>("ScoreBoard", Keep::Latest),
        Of<CameraManager>("CameraManager", Keep::Latest),
        Of<AbilityManager>("AbilityManager", Keep::Latest),
        Of<ShopManager>("ShopManager", Keep::Latest),
        Of<SoundManager>("SoundManager", Keep::Latest),
        Of<SettingsManager>("SettingsManager", Keep::Latest),
        Of<ShowToast>("ShowToast", Keep::Latest),
        Of<SimpleJoystick>("SimpleJoystick", Keep::Latest),
    };
    // Declared before the engines, so that it outlives each manager that may read preferences
    // while it is made or removed.
    core::PreferenceStore store;
    core::PlayerPrefs::Use(&store);
    // Every advert is loaded already, so no adapter asks a network for one.
    for (const char* flag : {"G.I.A", "G.R.A", "U.R.A", "I.I.A"}) store.SetInt(flag, 1);
    for (const Manager& m : managers) {
        SCOPED_TRACE(m.name);
        {
            SCOPED_TRACE("a second copy made while the first lives, the first removed after");
            core::Engine engine;
            core::Component& first = m.make(engine);
            ASSERT_EQ(m.held(), &first);
            core::Component& second = m.make(engine);
            // Under Keep::First the second copy is destroyed in the coming frame, so its survival
            // is asked through a reference that turns null.
            const core::Ref<core::Component> secondRef(&second);
            EXPECT_EQ(m.held(), m.rule == Keep::First ? &first : &second);
            engine.Frame(kDt);
            EXPECT_EQ(secondRef.get() != nullptr, m.rule == Keep::Latest) << "a losing copy removes itself";
            engine.Remove(first.object());
            engine.Frame(kDt);
            // Removing the first empties the role if it was the holder. Under Keep::Latest the
            // second holds it, and the going of a copy that lost the role must not clear it.
            EXPECT_EQ(m.held(), m.rule == Keep::First ? nullptr : &second);
        }
        EXPECT_EQ(m.held(), nullptr);
        {
            SCOPED_TRACE("the first removed before the second is made");
            core::Engine engine;
            core::Component& first = m.make(engine);
            engine.Remove(first.object());
            // Without this frame the first would still be there, and under Keep::First the second
            // would lose to it.
            engine.Frame(kDt);
            EXPECT_EQ(m.held(), nullptr);
            core::Component& second = m.make(engine);
            EXPECT_EQ(m.held(), &second);
        }
        EXPECT_EQ(m.held(), nullptr);
    }
    // The store is about to go out of scope, and PlayerPrefs must not keep pointing to it.
    core::PlayerPrefs::Use(nullptr);
}

}  // namespace
