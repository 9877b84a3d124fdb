#pragma once
// The window runner (SDL2): the same Game as the headless runner, drawn and driven by a real window.

#include "app/runner/options.h"

namespace app {

// Returned by RunWindow when there is no display to open a window on, after one line saying so,
// and why, and that the short headless demo plays instead (the caller runs it).
inline constexpr int kNoDisplay = 75;

int RunWindow(const Options& options);

}  // namespace app
