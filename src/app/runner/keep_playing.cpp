#include "app/runner/keep_playing.h"

#include "flow/game_manager.h"

namespace app {

bool KeepPlaying(core::Engine& engine) {
    const GameManager* gm = GameManager::instance;
    if (!gm || engine.activeSceneName() != "Game" || engine.loadPending()) return false;
    if (gm->mainMenuCanvas && gm->mainMenuCanvas->activeInHierarchy() && gm->started()) {
        return engine.InvokeAction("GameManager.OnPlayButton");
    }
    if (gm->gameOverCanvas && gm->gameOverCanvas->activeInHierarchy()) return engine.InvokeAction("GameManager.RestartGame");
    return false;
}

}  // namespace app
