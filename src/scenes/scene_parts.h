#pragma once
// The game scene is assembled from one part per subsystem, built in this order by the game scene
// builder (game_scene.cpp). Each part creates its objects and managers, reads its own data file
// under assets/, and registers its sections of the automation dump.

#include <vector>

#include "core/engine.h"
#include "scenes/ui_builder.h"

namespace scenes {

struct SceneContext {
    core::Engine& engine;
    core::GameObject* hudCanvas = nullptr;   // in-game screen widgets go under it (set by the screens part)
    core::GameObject* menuCanvas = nullptr;  // menu widgets (set by the screens part)
    core::GameObject* joystickCanvas = nullptr;  // the joystick's screen layer (set by the snakes part)
    std::vector<Screen> screens;  // every screen built from assets/screens/, for binding by name
    std::vector<core::SpriteId> groundMaterials;  // every ground the floor can wear (set by the camera part)
};

void BuildCameraPart(SceneContext& ctx);    // camera, ground
void BuildFlowPart(SceneContext& ctx);      // match controller, shop's skin list, page addresses
void BuildScreensPart(SceneContext& ctx);   // every canvas, panel and dialog; the controller's fields
void BuildArenaPart(SceneContext& ctx);     // population, food, power-ups, sound, power bars
void BuildSnakesPart(SceneContext& ctx);    // joystick, showcase snake, first player snake
void BuildHudPart(SceneContext& ctx);       // the coin label
// Shows or hides the HUD's save notice as the store stands; its own per-frame call does so, and
// the runner calls this while the match is paused, when no per-frame call runs.
void RefreshSaveNotice();
void BuildMetaPart(SceneContext& ctx);      // upgrades, leaderboard, settings toggles; dump sections
void BuildShopPart(SceneContext& ctx);      // the shop panel's fields, the floor's grounds; its dump section

// Lists a screen object in the `screens` dump section under the name of the field that holds it.
void ListScreen(const std::string& field, core::GameObject& screen);

}  // namespace scenes
