#include "platform/main_loop.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <utility>

namespace platform {

namespace {

struct PageLoop {
    std::function<bool()> step;
    std::function<int()> finish;
};
PageLoop* running = nullptr;

void Pass(void*) {
    try {
        if (running->step()) return;
    } catch (const std::exception& e) {
        // The page shows the game's last line on standard error instead of a frozen canvas.
        std::fprintf(stderr, "snake-arena: %s\n", e.what());
        emscripten_cancel_main_loop();
        emscripten_force_exit(3);
    }
    emscripten_cancel_main_loop();
    // Progress written in the last frames reaches the browser's storage before the game ends.
    EM_ASM({
        const done = function() { Module._snake_loop_finished(); };
        if (Module.snakeStorage) Module.snakeStorage.flush().then(done, done);
        else done();
    });
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void snake_loop_finished() {
    PageLoop* loop = std::exchange(running, nullptr);
    const int status = loop->finish();
    delete loop;
    emscripten_force_exit(status);
}

int RunMainLoop(std::function<bool()> step, std::function<int()> finish) {
    // The browser's display refresh paces the frames; the simulated infinite loop unwinds the
    // caller's stack, so everything the loop uses lives on the heap.
    running = new PageLoop{std::move(step), std::move(finish)};
    emscripten_set_main_loop_arg(Pass, nullptr, 0, 1);
    return 0;
}

}  // namespace platform
