#include "scenes/game_scene.h"

#include "flow/splash.h"
#include "scenes/ads_part.h"
#include "scenes/scene_parts.h"
#include "scenes/services_part.h"

namespace scenes {

void BuildGameScene(core::Engine& engine) {
    core::GameObject& gameplay = engine.Create("GameplayManager");
    gameplay.AddComponent<GameplayManager>();
    engine.Place(gameplay);

    // Later parts reach what earlier ones made (the camera part's canvases, the flow part's
    // controller), so the order is fixed.
    SceneContext ctx{engine};
    BuildCameraPart(ctx);
    BuildFlowPart(ctx);
    BuildScreensPart(ctx);
    BuildArenaPart(ctx);
    BuildSnakesPart(ctx);
    BuildHudPart(ctx);
    BuildMetaPart(ctx);
    BuildShopPart(ctx);
    BuildServicesPart(engine);
    BuildAdsPart(engine);
    for (const Screen& screen : ctx.screens) screen.CheckBindings(engine);
}

void RegisterScenes(core::Engine& engine) {
    engine.RegisterScene(kSplashScene, "Splash", BuildSplashScene);
    engine.RegisterScene(kGameScene, "Game", BuildGameScene);
}

}  // namespace scenes
