#pragma once
// The game scene is assembled from one part per subsystem, built in this order by the game scene
// builder (game_scene.cpp). Each part creates its objects and managers, reads its own data file
// under assets/, and registers its sections of the automation dump.

#include "core/engine.h"

namespace scenes {

struct SceneContext {
    core::Engine& engine;
    core::GameObject* hudCanvas = nullptr;   // in-game screen widgets go under it (set by the camera part)
    core::GameObject* menuCanvas = nullptr;  // menu widgets
    core::GameObject* joystickCanvas = nullptr;  // the joystick's screen layer (set by the snakes part)
};

void BuildCameraPart(SceneContext& ctx);    // camera, ground, HUD canvases
void BuildFlowPart(SceneContext& ctx);      // match controller, shop's skin list
void BuildArenaPart(SceneContext& ctx);     // population, food, power-ups, sound, power bars
void BuildSnakesPart(SceneContext& ctx);    // joystick, showcase snake, first player snake
void BuildHudPart(SceneContext& ctx);       // remaining screen widgets

}  // namespace scenes
