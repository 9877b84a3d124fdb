#include "flow/splash.h"
#include "flow/the_game_controller.h"
#include "scenes/ads_part.h"
#include "scenes/game_scene.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildSplashScene(core::Engine& engine) {
    // The store's object comes first so its first-run values exist before anything reads a key.
    core::GameObject& controller = engine.Create("TheGameController");
    controller.AddComponent<TheGameController>();
    engine.Place(controller);

    // The title shows for the splash's half second instead of a black frame.
    const Screen title = BuildScreen(engine, "splash.json");

    // Network G starts once per launch: this scene loads once, and its manager outlives it.
    BuildAdNetGManager(engine);

    core::GameObject& splash = engine.Create("Splash");
    splash.AddComponent<Splash>();
    engine.Place(splash);
    title.CheckBindings(engine);
}

}  // namespace scenes
