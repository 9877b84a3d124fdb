#include "ads/ad_requests.h"

#include "core/prefs.h"
#include "flow/game_manager.h"
#include "presentation/ability_manager.h"

namespace ads {

namespace {

core::Engine* Engine() { return GameManager::instance ? &GameManager::instance->engine() : nullptr; }

void Log(const std::string& line) {
    if (core::Engine* e = Engine()) e->log().Line(line);
}

// Nothing was paid: the request flags of the match controller are cleared.
void RewardedFailed() {
    if (GameManager* gm = GameManager::instance) {
        gm->isResumeGame = false;
        gm->isClaimClick = false;
    }
}

}  // namespace

bool NetworkIRewardedAvailable() { return false; }

void ShowRewardedAd() {
    auto& prefs = core::PlayerPrefs::Get();
    Log("Network G: rewarded ad is not created yet");
    if (prefs.GetInt("U.R.A") == 1) {
        // The flag outlived its advert: the show fails, as a network reports it.
        prefs.SetInt("U.R.A", 0);
        Log("Network U: rewarded show failed: no advert loaded");
        RewardedFailed();
        return;
    }
    Log("Network I: rewarded video requested");
    Log("Network I: no rewarded video available");
    RewardedFailed();
}

void ShowInterstitialAd() {
    auto& prefs = core::PlayerPrefs::Get();
    Log("Network G: interstitial requested");
    Log("Network G: interstitial is not created yet");
    Log("Showing Ad: Interstitial_Desktop");
    if (prefs.GetInt("U.I.A") == 1) {
        prefs.SetInt("U.I.A", 0);
        prefs.SetInt("adscount", 0);
        Log("Network U: interstitial show failed: no advert loaded");
        InterstitialContinuation();
        return;
    }
    Log("Network I: interstitial requested");
    Log("Network I: no interstitial ready");
    InterstitialContinuation();
}

void RouteReward() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->isResumeGame) gm->WatchVideoToRespawn();
    else if (gm->isClaimClick) gm->GetClaimIntoDoubleReward();
    else if (AbilityManager::instance) AbilityManager::instance->WatchVideoToGetCoin();
}

void InterstitialContinuation() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->pressHome) {
        gm->pressHome = false;
        gm->engine().LoadScene(gm->engine().activeSceneName());
    } else if (gm->pressRestart) {
        gm->RestartGameFromGameOver();
    }
}

// No network is set up to load from, and a load that finds no network does nothing.
void PreloadInterstitials() {}
void PreloadRewarded() {}

}  // namespace ads
