#pragma once
// The advert requests the game makes, above the network adapters: both chains try networks G, U
// and I in turn, a finished rewarded advert is paid by the reward routing, and an interstitial ends
// in the continuation. The adapters live in the game scene; a step whose adapter is missing goes on
// as if that network had nothing, so no screen ever waits for an advert.

#include <string>

namespace ads {

// What the game does when an advert ends. The match controller answers, so the adverts call
// nothing above them; with no answer set nothing is logged or paid, as with no match controller.
class AdOutcomes {
public:
    virtual ~AdOutcomes() = default;
    virtual void Log(const std::string& line) = 0;
    // RouteReward's choice and payment.
    virtual void Rewarded() = 0;
    // ClearRewardedRequest's clearing of the request flags.
    virtual void RewardedFailed() = 0;
    // InterstitialContinuation's way back to the menu or into a restart.
    virtual void InterstitialClosed() = 0;
};
void SetOutcomes(AdOutcomes* outcomes);

// Rewarded request: ends in one reward call of RouteReward, or in the failure path, which clears
// the match controller's isResumeGame and isClaimClick and pays nothing.
void ShowRewardedAd();
// Interstitial request: when the advert closes or fails, or at once when no network has one, runs
// InterstitialContinuation.
void ShowInterstitialAd();

// Network I's live answer to whether it holds a rewarded video.
bool NetworkIRewardedAvailable();

// What a finished rewarded advert pays, chosen from the match controller's request flags now: a
// continue while one by advert is still awaited, else the doubled coins when asked for, else 100 coins.
void RouteReward();
// Back to the menu when pressHome is set, a restart when pressRestart is set, else nothing.
void InterstitialContinuation();

// Preload points: a load request for each network whose flag says it holds nothing.
void PreloadInterstitials();  // game-over screen: I, U, G
void PreloadRewarded();       // the no-advert dialog's close: G, U

// For the adapters: the chains' later steps, and the rewarded failure path.
void RewardedStepU();
void RewardedStepI();
void InterstitialStepU();
void InterstitialStepI();
void ClearRewardedRequest();

}  // namespace ads
