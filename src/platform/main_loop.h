#pragma once
// The window's frame loop. The desktop runs it as a plain loop; a browser page must hand control
// back after every frame, so there the browser calls `step` once per display refresh.

#include <functional>

namespace platform {

// Whether a pass of the loop may block waiting for the window system (never in a browser page).
#if defined(__EMSCRIPTEN__)
inline constexpr bool kLoopMayWait = false;
#else
inline constexpr bool kLoopMayWait = true;
#endif

// Calls `step` until it returns false, then `finish`, and returns its status. In the browser it
// never returns: the stack is unwound, `step` runs from the page's frame callback, and `finish`
// runs once the saved progress has reached the browser's storage, its status ending the program.
int RunMainLoop(std::function<bool()> step, std::function<int()> finish);

}  // namespace platform
