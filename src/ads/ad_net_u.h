#pragma once
// Network U's adapters: the initializer that starts the network, and one adapter per advert kind
// that loads and shows its ad unit and listens to the network's answers, which come on the main
// loop. The network holds its listeners weakly, so an answer for an adapter that has gone is lost.

#include <memory>
#include <string>

#include "core/ad_networks.h"
#include "core/engine.h"
#include "core/singleton.h"

// Starts network U at every load of the game scene; it does not outlive the scene.
class AdsInitializer : public core::Component, public core::UInitializationListener {
public:
    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = false;  // asks the network for test adverts
    std::string _gameId;

    void OnInitializationComplete() override;
    void OnInitializationFailed(core::UInitError error, const std::string& message) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdsInitializer> self_;  // owns nothing: the network's handle on this listener
};

class AdNetUInterstitial : public core::Component, public core::ULoadListener, public core::UShowListener {
public:
    static inline AdNetUInterstitial* interstitial = nullptr;

    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitId;

    void LoadAd();
    // The interstitial chain's second step.
    void ShowAd();

    void OnAdLoaded(const std::string& unitId) override;
    void OnAdFailedToLoad(const std::string& unitId, core::ULoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& unitId, core::UShowError error, const std::string& message) override;
    void OnShowStart(const std::string& unitId) override;
    void OnShowClick(const std::string& unitId) override;
    void OnShowComplete(const std::string& unitId, core::UShowCompletionState state) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdNetUInterstitial> self_;
};

class AdNetURewarded : public core::Singleton<AdNetURewarded>, public core::ULoadListener, public core::UShowListener {
public:
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;

    void LoadAd();
    // The rewarded chain's second step.
    void ShowAd();

    void OnAdLoaded(const std::string& unitId) override;
    void OnAdFailedToLoad(const std::string& unitId, core::ULoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& unitId, core::UShowError error, const std::string& message) override;
    void OnShowStart(const std::string& unitId) override;
    void OnShowClick(const std::string& unitId) override;
    void OnShowComplete(const std::string& unitId, core::UShowCompletionState state) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdNetURewarded> self_;
};
