#pragma once
// The headless runs: a script-driven run and the short demo shown when no window can open.

#include <functional>
#include <string>
#include <vector>

#include "app/runner/options.h"

namespace app {

// Runs `body` and returns its status; a data-file or engine fault thrown from it is one line on
// standard error and exit 3, the same whichever way the game runs (headless, window, demo).
int RunGuarded(const std::function<int()>& body);

// Plays about `seconds` of game time with the player's snake steering itself and prints one line
// about the match; returns the exit status.
int RunHeadlessDemo(const Options& options, double seconds = 20.0);

// "frame time ms: p50 ... p95 ... p99 ... max ..." over the given durations (seconds).
std::string FrameTimeSummary(std::vector<float> seconds);

}  // namespace app
