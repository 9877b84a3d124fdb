#pragma once
// The game's two scenes: the splash (build index 0) and the game scene (build index 1).

#include "core/engine.h"

namespace scenes {

inline constexpr int kSplashScene = 0;
inline constexpr int kGameScene = 1;

// Builds the splash scene: the progress store's object and the splash sequence.
void BuildSplashScene(core::Engine& engine);
// Builds the game scene from its parts, in their fixed order.
void BuildGameScene(core::Engine& engine);
// Registers both scenes with the engine under their build indexes and names.
void RegisterScenes(core::Engine& engine);

}  // namespace scenes
