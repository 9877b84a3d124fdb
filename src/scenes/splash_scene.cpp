#include "flow/splash.h"
#include "flow/the_game_controller.h"
#include "scenes/game_scene.h"

namespace scenes {

void BuildSplashScene(core::Engine& engine) {
    // The store's object comes first so its first-run values exist before anything reads a key.
    core::GameObject& controller = engine.Create("TheGameController");
    controller.AddComponent<TheGameController>();
    engine.Place(controller);

    core::GameObject& splash = engine.Create("Splash");
    splash.AddComponent<Splash>();
    engine.Place(splash);
}

}  // namespace scenes
