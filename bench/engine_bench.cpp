// The engine's frame loop with N objects that each have a per-frame component and a trigger volume,
// a few hundred of them listening for overlaps (as heads and bot brains do in the game).

#include <benchmark/benchmark.h>

#include "core/engine.h"

namespace {

using namespace core;

// Moves its object a little every frame, like a segment following the piece ahead.
struct Drifter : Component {
    Drifter() : Component(kUpdate) {}
    Vec3 velocity{0.0f};
    void Update() override {
        Vec3 p = object().position() + velocity * deltaTime();
        if (p.x * p.x + p.z * p.z > 400.0f * 400.0f) velocity = -velocity;
        object().SetPosition(p);
    }
};

struct Listener : Component {
    Listener() : Component(kTriggers) {}
    int reports = 0;
    void OnTriggerEnter(const TriggerContact&) override { ++reports; }
    void OnTriggerStay(const TriggerContact&) override { ++reports; }
};

void Populate(Engine& e, int n) {
    Random& r = e.random();
    const int listeners = std::max(1, n / 200);
    for (int i = 0; i < n; ++i) {
        GameObject& o = e.Create("o" + std::to_string(i));
        const Vec2 at = r.InsideUnitCircle() * 390.0f;
        o.SetPosition({at.x, 0.0f, at.y});
        auto& d = o.AddComponent<Drifter>();
        const Vec2 v = r.InsideUnitCircle() * 20.0f;
        d.velocity = {v.x, 0.0f, v.y};
        o.AddComponent<TriggerCircle>(0.8f);
        if (i % (n / listeners) == 0) o.AddComponent<Listener>();
        o.SetTag(i % 3 == 0 ? "Food" : "SnakePart");
        e.Place(o);
    }
}

void BM_Frame(benchmark::State& state) {
    Engine e;
    Populate(e, static_cast<int>(state.range(0)));
    e.Frame(1.0 / 60);
    for (auto _ : state) e.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["objects"] = static_cast<double>(e.objectCount());
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What every pellet does every frame: find the heads by tag.
void BM_FindWithTag(benchmark::State& state) {
    Engine e;
    Populate(e, static_cast<int>(state.range(0)));
    for (int i = 0; i < 40; ++i) e.Spawn("head").SetTag("Snake");
    std::vector<GameObject*> out;
    for (auto _ : state) {
        e.FindWithTag("Snake", out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FindWithTag)->Arg(1000)->Arg(100000);

}  // namespace
