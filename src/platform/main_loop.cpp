/*
 * Blocks the caller, adding no wait between frames.
 */
#include "platform/main_loop.h"

namespace platform {

int RunMainLoop(std::function<bool()> step, std::function<int()> finish) {
    while (step()) {
    }
    // Not reached when `step` throws.
    return finish();
}

}  // namespace platform
