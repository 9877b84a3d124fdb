#pragma once
// Network G's adapters: the manager that starts the network, and one adapter per advert kind that
// loads and shows its advert and turns the advert's events into the availability flags, the reward
// routing and the continuation. Network G calls back from a thread of its own, so every event is
// posted to the main loop before anything of the game is touched.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ad_networks.h"
#include "core/engine.h"
#include "core/singleton.h"

// A game event of an adapter: the listeners the scene data wires to it, called in order.
using GameEvent = core::AdEvent<>;

// Starts network G. Created once per launch (it lives in the splash scene), so it needs no check
// for a copy, and makes none.
class AdNetGManager : public core::Component {
public:
    static inline AdNetGManager* instance = nullptr;  // nothing sets it

    // Starts network G again; nothing in the game calls it.
    void InitializeAds();

protected:
    void Awake() override;
};

class AdNetGInterstitial : public core::Singleton<AdNetGInterstitial> {
public:
    std::string adUnitId;  // the interstitial unit, the same on every platform (settings)
    std::shared_ptr<core::GInterstitialAd> interstitialAd;  // empty until the first load
    GameEvent OnAdLoadedEvent;
    GameEvent OnAdFailedToLoadEvent;
    GameEvent OnAdOpeningEvent;
    GameEvent OnAdFailedToShowEvent;
    GameEvent OnAdClosedEvent;

    void RequestAndLoadInterstitialAd();
    // The interstitial chain's first step.
    void ShowInterstitialAd();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();
    void HandleOnAdOpened();
    void HandleOnAdFailedToShow();
    void HandleOnAdClosed();

protected:
    void Awake() override;
};

class AdNetGRewarded : public core::Singleton<AdNetGRewarded> {
public:
    std::string adUnitId;  // the rewarded unit, the same on every platform (settings)
    std::shared_ptr<core::GRewardedAd> rewardedAd;
    GameEvent OnAdLoadedEvent;
    GameEvent OnAdFailedToLoadEvent;
    GameEvent OnAdOpeningEvent;
    GameEvent OnAdFailedToShowEvent;
    GameEvent OnUserEarnedRewardEvent;
    GameEvent OnAdClosedEvent;

    void RequestAndLoadRewardedAd();
    // The rewarded chain's first step.
    void ShowRewardedAd();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();
    void HandleOnAdOpened();
    void HandleOnAdFailedToShow();
    void HandleUserEarnReward();
    void HandleOnAdClosed();

protected:
    void Awake() override;

private:
    bool rewardedAdLoaded_ = false;  // the object in rewardedAd has loaded and not been shown
};
