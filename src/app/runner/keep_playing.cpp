/*
 * Looks at the GameManager's screens to tell what a player could press, and either presses that
 * button by its action name or reports a match in progress; without a manager or during a scene
 * load both answers are false.
 */
#include "app/runner/keep_playing.h"

#include "core/ad_networks.h"
#include "flow/game_manager.h"

namespace app {

bool KeepPlaying(core::Engine& engine) {
    const GameManager* gm = GameManager::instance;
    if (!gm || engine.loadPending()) return false;
    // Under an advert the player can press nothing but the advert's own card.
    if (core::AdNetworks::FullScreenShowing()) return false;
    // The menu is tried first, and one call presses one button at most.
    if (gm->mainMenuCanvas && gm->mainMenuCanvas->activeInHierarchy() && gm->started()) {
        return engine.InvokeAction("GameManager.OnPlayButton");
    }
    if (gm->gameOverCanvas && gm->gameOverCanvas->activeInHierarchy()) return engine.InvokeAction("GameManager.RestartGame");
    return false;
}

bool MatchRunning(const core::Engine& engine) {
    const GameManager* gm = GameManager::instance;
    return gm && !engine.loadPending() && gm->InGameCanvas && gm->InGameCanvas->activeInHierarchy();
}

}  // namespace app
