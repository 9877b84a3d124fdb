#pragma once
// The advert requests the game makes. Every network is tried in turn; while the game ships with no
// network holding an advert, a rewarded request ends in its failure path and an interstitial request
// runs its continuation at once, so no screen ever waits for an advert.

namespace ads {

// Rewarded request: ends in one reward call of RouteReward, or in the failure path, which clears
// the match controller's isResumeGame and isClaimClick and pays nothing.
void ShowRewardedAd();
// Interstitial request: when the advert closes or fails, or at once when no network has one, runs
// InterstitialContinuation.
void ShowInterstitialAd();

// Network I's live answer to whether it holds a rewarded video.
bool NetworkIRewardedAvailable();

// What a finished rewarded advert pays, chosen from the match controller's request flags now.
void RouteReward();
// Back to the menu when pressHome is set, a restart when pressRestart is set, else nothing.
void InterstitialContinuation();

// Preload points: a load request for each network whose flag says it holds nothing.
void PreloadInterstitials();  // game-over screen: I, U, G
void PreloadRewarded();       // the no-advert dialog's close: G, U

}  // namespace ads
