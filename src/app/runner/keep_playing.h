#pragma once
// What a player presses to keep playing, for the runs that play by themselves (the demo, the soak,
// the benchmarks): Play on the main menu, Play again on the game-over screen; and whether a match
// is being played.

#include "core/engine.h"

namespace app {

// Presses Play when the menu is up, or Play again when the game-over screen is; true when it
// pressed one. The press goes through the same operation a button click runs.
bool KeepPlaying(core::Engine& engine);

// Whether a match is being played: the in-game screen is up (not a menu, the continue offer or
// the game-over screen).
bool MatchRunning(const core::Engine& engine);

}  // namespace app
