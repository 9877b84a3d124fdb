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

// What the food field sees every frame: a few of its N children eaten from anywhere in the list
// and as many new ones joining at the end.
void BM_RemoveChildren(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    const int eaten = n / 100;
    GameObject& field = e.Spawn("field");
    for (int i = 0; i < n; ++i) e.Spawn("pellet", &field);
    std::size_t offset = 0;
    for (auto _ : state) {
        const auto& children = field.children();
        const std::size_t stride = children.size() / static_cast<std::size_t>(eaten);
        for (int i = 0; i < eaten; ++i) e.Remove(*children[(offset + static_cast<std::size_t>(i) * stride) % children.size()]);
        offset = (offset + 7) % stride;
        e.Frame(1.0 / 60.0);
        for (int i = 0; i < eaten; ++i) e.Spawn("pellet", &field);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * eaten);
}
BENCHMARK(BM_RemoveChildren)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
