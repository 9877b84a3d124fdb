#pragma once
// A small arena for the pickup, bot and population tests: the shared managers without the snakes'
// own behaviour. Heads are plain objects tagged "Snake" whose root records what it was fed.

#include <string>
#include <vector>

#include "bots/population.h"
#include "core/engine.h"
#include "flow/game_manager.h"
#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "pickups/pickup_looks.h"
#include "pickups/power.h"
#include "pickups/power_manager.h"

namespace arena_test {

struct Eater : core::Component, IFoodCounter, IPowerCounter {
    std::vector<float> food;
    std::vector<std::string> powers;
    void FoodCount(float v) override { food.push_back(v); }
    void PowerCount(const std::string& name) override { powers.push_back(name); }
};

inline PowerTemplate TestPower(Power::powerType kind) { return {kind, core::Sprites::Intern("power_test"), 1.0f}; }

class Arena {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Arena(bool grid, float radius = 400.0f) {
        engine.random().Seed(7);
        core::GameObject& flow = engine.Create("GameManager");
        gm = &flow.AddComponent<GameManager>();
        gm->SetEnabled(false);  // no match start: the tests lay out what they need
        engine.Place(flow);
        gm->Claim(core::Keep::Latest);  // a switched-off component is not woken, so it claims here
        core::GameObject& s = engine.Create("ArenaScan");
        scan = &s.AddComponent<ArenaScan>();
        scan->useGrid = grid;
        engine.Place(s);
        core::GameObject& p = engine.Create("Population");
        population = &p.AddComponent<Population>();
        population->spawnCircleLenght = radius;
        engine.Place(p);
        core::GameObject& f = engine.Create("FoodManager");
        food = &f.AddComponent<FoodManager>();
        food->totalFoodObject = {ShopFood{{core::Sprites::Intern("food_0_0")}, core::Sprites::Intern("food_0_death")}};
        food->pelletLooks = &f.AddComponent<PickupLooks>();
        engine.Place(f);
        core::GameObject& pw = engine.Create("PowerManager");
        power = &pw.AddComponent<PowerManager>();
        for (auto k : {Power::powerType::Coin, Power::powerType::Megnet, Power::powerType::FiveX}) power->powers.push_back(TestPower(k));
        power->powerLooks = &pw.AddComponent<PickupLooks>();
        engine.Place(pw);
    }

    // A snake root at the origin with one head child tagged "Snake" at `at`.
    template <class Counter = Eater>
    Counter& Head(const core::Vec3& at) {
        core::GameObject& root = engine.Create("Snake");
        Counter& eater = root.AddComponent<Counter>();
        core::GameObject& head = engine.Create("Head", &root);
        head.SetTag("Snake");
        head.SetLocalPosition(at);
        engine.Place(root);
        return eater;
    }
    core::GameObject& HeadOf(Eater& e) { return *e.object().children()[0]; }

    // A field pellet of value 1 at `at`; grown unless asked otherwise.
    Food& Pellet(const core::Vec3& at, bool grown = true) {
        food->SpawnFood(1.0f, at, false);
        Food& f = Newest();
        if (grown) f.timerToBeActive = 0.0f;
        return f;
    }
    // The pellet made last.
    Food& Newest() { return *food->Pellets().back(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    int CountFood() const { return static_cast<int>(food->pelletCount()); }
    std::vector<Power*> Powers() const { return power->Powers(); }

    // Outlives the engine: components may read the store while they are torn down.
    struct Prefs {
        Prefs() { core::PlayerPrefs::Use(&store); }
        ~Prefs() { core::PlayerPrefs::Use(nullptr); }
        core::PreferenceStore store;
    } prefs;
    core::Engine engine;
    GameManager* gm = nullptr;
    ArenaScan* scan = nullptr;
    Population* population = nullptr;
    FoodManager* food = nullptr;
    PowerManager* power = nullptr;
};

}  // namespace arena_test
