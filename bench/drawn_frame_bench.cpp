// One frame of the running match of the arena benchmark, simulated and drawn at 1280x720 as the
// window draws it: `window:0` with SDL's software renderer into a surface (what --offscreen uses),
// `window:1` in a real window on the display the environment names (under Xvfb, Mesa's llvmpipe).
// The figure is the window loop's frame work; the game's own --stats cannot show it for a match,
// as a window run with --frames stays on the menu.

#include <benchmark/benchmark.h>

#include <string>

#include "match.h"
#include "platform/display.h"
#include "platform/log_sink.h"
#include "platform/sdl_renderer.h"
#include "platform/sprite_atlas.h"

namespace {

void BM_DrawnFrame(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    bench::Match m = bench::StartMatch(1);
    core::Engine& engine = m.game->engine();
    platform::Display display;
    std::string error;
    if (!display.Open({.width = 1280, .height = 720, .offscreen = !window, .vsync = false}, error)) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    platform::LogSink log;
    log.Connect([&engine](const std::string& line) { engine.log().Line(line); });
    platform::SdlRenderer renderer(display.renderer(), platform::GeneratedAssetDir(), log, nullptr);
    engine.SetRenderer(&renderer);
    engine.input().screenSize = display.pixelSize();
    for (auto _ : state) {
        // The window's events are drained as the game's loop drains them; nothing here answers them.
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) {
        }
        if (!m.game->Frame(1.0 / 60.0)) renderer.Render(engine);
    }
    state.counters["drawn"] = static_cast<double>(renderer.lastList().sprites.size());
    state.counters["culled"] = static_cast<double>(renderer.lastList().culled);
    state.SetLabel(display.rendererName());
    engine.SetRenderer(nullptr);
    log.Connect(nullptr);
}
// The same window of frames as the arena benchmark: 5 s of play after the warm-up.
BENCHMARK(BM_DrawnFrame)->ArgName("window")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
