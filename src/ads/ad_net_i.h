#pragma once
// Network I's adapter: starts the network, loads and shows its interstitial, shows its rewarded
// video (the network loads those by itself) and handles all sixteen of its events, which the
// network raises on the main loop.

#include <string>

#include "core/ad_networks.h"
#include "core/engine.h"
#include "core/singleton.h"

class AdNetIScript : public core::Singleton<AdNetIScript> {
public:
    // The application keys, each 9 lowercase hexadecimal characters; `appKey` is this platform's.
    AdNetIScript(std::string androidId, std::string iosId) : _androidId(std::move(androidId)), _iosId(std::move(iosId)) {}
    std::string _androidId;
    std::string _iosId;
    std::string appKey;

    void LoadInterstialAds();
    // The interstitial chain's last step.
    void ShowInterstitialAds();
    // The rewarded chain's last step.
    void ShowRewardedVideo();

    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const core::IPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const core::IError& error);
    void RewardedVideoAdClickedEvent(const core::IPlacement& placement);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const core::IError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const core::IError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void ImpressionSuccessEvent(const core::IImpressionData& data);

protected:
    void Awake() override;
    // Every time the object becomes active: the sixteen handlers join the network's events for good.
    void OnEnable() override;
    void Start() override;
};
