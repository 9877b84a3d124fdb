// Building one frame's draw list from a running match at 1280x720: the walk over the scene, the
// culling, the ordering by height and the vertices of what is on screen. The list is what the window
// hands to the GPU; this measures the CPU side only.

#include <benchmark/benchmark.h>

#include "core/render_list.h"
#include "match.h"

namespace {

void BM_DrawList(benchmark::State& state) {
    bench::Match m = bench::StartMatch(static_cast<int>(state.range(0)));
    core::PlainAtlas atlas;
    core::DrawListBuilder builder(atlas);
    core::DrawList list;
    for (auto _ : state) {
        builder.Build(m.game->engine(), {1280.0f, 720.0f}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["drawn"] = static_cast<double>(list.sprites.size());
    state.counters["culled"] = static_cast<double>(list.culled);
    state.counters["objects"] = static_cast<double>(m.game->engine().objectCount());
}
BENCHMARK(BM_DrawList)->ArgName("scale")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
