#include "ads/ad_requests.h"

#include "ads/ad_net_g.h"
#include "ads/ad_net_i.h"
#include "ads/ad_net_u.h"
#include "core/ad_networks.h"
#include "core/prefs.h"

namespace ads {

namespace {

// Borrowed, not owned: it has to be replaced or set to null before the object it points at goes.
AdOutcomes* outcomes_ = nullptr;

void Log(const std::string& line) {
    if (outcomes_) outcomes_->Log(line);
}

}  // namespace

void SetOutcomes(AdOutcomes* outcomes) { outcomes_ = outcomes; }

void ClearRewardedRequest() {
    if (outcomes_) outcomes_->RewardedFailed();
}

bool NetworkIRewardedAvailable() { return core::AdNetworks::I().IsRewardedVideoAvailable(); }

// ---- the rewarded chain: G, U, I ----

void ShowRewardedAd() {
    if (AdNetGRewarded* g = AdNetGRewarded::instance) {
        g->ShowRewardedAd();
        return;
    }
    Log("Network G: rewarded ad is not created yet");
    RewardedStepU();
}

void RewardedStepU() {
    if (AdNetURewarded* u = AdNetURewarded::instance) {
        u->ShowAd();
        return;
    }
    auto& prefs = core::PlayerPrefs::Get();
    if (prefs.GetInt("U.R.A") == 1) {
        // The flag outlived its advert: the show fails, as the network would report it.
        prefs.SetInt("U.R.A", 0);
        Log("Network U: rewarded show failed: no advert loaded");
        ClearRewardedRequest();
        return;
    }
    RewardedStepI();
}

void RewardedStepI() {
    if (AdNetIScript* i = AdNetIScript::instance) {
        i->ShowRewardedVideo();
        return;
    }
    Log("Network I: rewarded video requested");
    Log("Network I: no rewarded video available");
    // Last in the chain, so the request flags must be cleared here or they would outlive the
    // request.
    ClearRewardedRequest();
}

// ---- the interstitial chain: G, U, I ----

void ShowInterstitialAd() {
    if (AdNetGInterstitial* g = AdNetGInterstitial::instance) {
        g->ShowInterstitialAd();
        return;
    }
    Log("Network G: interstitial requested");
    Log("Network G: interstitial is not created yet");
    InterstitialStepU();
}

void InterstitialStepU() {
    if (AdNetUInterstitial* u = AdNetUInterstitial::interstitial) {
        u->ShowAd();
        return;
    }
    auto& prefs = core::PlayerPrefs::Get();
    if (prefs.GetInt("U.I.A") == 1) {
        prefs.SetInt("U.I.A", 0);
        // Matches the adapter's ShowAd, which also resets adscount on an attempt that may fail.
        prefs.SetInt("adscount", 0);
        Log("Network U: interstitial show failed: no advert loaded");
        InterstitialContinuation();
        return;
    }
    InterstitialStepI();
}

void InterstitialStepI() {
    if (AdNetIScript* i = AdNetIScript::instance) {
        i->ShowInterstitialAds();
        return;
    }
    Log("Network I: interstitial requested");
    Log("Network I: no interstitial ready");
    InterstitialContinuation();
}

// ---- rewards and the continuation ----

void RouteReward() {
    if (outcomes_) outcomes_->Rewarded();
}

void InterstitialContinuation() {
    if (outcomes_) outcomes_->InterstitialClosed();
}

// ---- preload points ----

void PreloadInterstitials() {
    auto& prefs = core::PlayerPrefs::Get();
    // A request goes out where the flag is 0 and the adapter exists: with I.I.A at 1 and the other
    // two at 0, U and G are asked.
    if (prefs.GetInt("I.I.A") == 0 && AdNetIScript::instance) AdNetIScript::instance->LoadInterstialAds();
    if (prefs.GetInt("U.I.A") == 0 && AdNetUInterstitial::interstitial) AdNetUInterstitial::interstitial->LoadAd();
    if (prefs.GetInt("G.I.A") == 0 && AdNetGInterstitial::instance) {
        AdNetGInterstitial::instance->RequestAndLoadInterstitialAd();
    }
}

void PreloadRewarded() {
    auto& prefs = core::PlayerPrefs::Get();
    if (prefs.GetInt("G.R.A") == 0 && AdNetGRewarded::instance) AdNetGRewarded::instance->RequestAndLoadRewardedAd();
    if (prefs.GetInt("U.R.A") == 0 && AdNetURewarded::instance) AdNetURewarded::instance->LoadAd();
}

}  // namespace ads
