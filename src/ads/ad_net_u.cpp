#include "ads/ad_net_u.h"

#include "ads/ad_requests.h"

namespace {

// A handle on a component for the network, which holds its listeners weakly: it owns nothing and
// lapses when the component is destroyed.
template <class T>
std::shared_ptr<T> Handle(T* component) {
    // The empty deleter stops the last reset from deleting a component this pointer does not own.
    // A lasting strong copy elsewhere would keep the weak handles valid after the component had
    // gone.
    return std::shared_ptr<T>(component, [](T*) {});
}

std::string Details(const std::string& unitId, std::string_view kind, const std::string& message) {
    return unitId + ": " + std::string(kind) + " - " + message;
}

}  // namespace

// ---- AdsInitializer ----

void AdsInitializer::Awake() {
    self_ = Handle(this);
    _gameId = engine().services().IsIos() ? _iOSGameId : _androidGameId;
    core::AdNetworks::U().Initialize(_gameId, _testMode, self_);
}

void AdsInitializer::OnDestroy() { self_.reset(); }

void AdsInitializer::OnInitializationComplete() { engine().log().Line("Network U: initialisation complete"); }

void AdsInitializer::OnInitializationFailed(core::UInitError error, const std::string& message) {
    engine().log().Line("Network U initialisation failed: " + std::string(core::Name(error)) + " - " + message);
}

// ---- AdNetUInterstitial ----

void AdNetUInterstitial::Awake() {
    object().KeepAliveAcrossLoads();
    self_ = Handle(this);
    // A copy brought by a later scene load goes, and the network would answer its load to nobody:
    // the adapter that stays asks instead.
    AdNetUInterstitial* keeper = interstitial ? interstitial : this;
    // The first adapter registers itself. A later copy removes its root object but still runs
    // Awake to the end, which is why the load below goes through keeper.
    if (!interstitial) interstitial = this;
    else engine().Remove(object().root());
    _adUnitId = engine().services().IsIos() ? _iOsAdUnitId : _androidAdUnitId;
    if (engine().prefs().GetInt("U.I.A") == 0) keeper->LoadAd();
}

void AdNetUInterstitial::OnDestroy() {
    self_.reset();
    // A removed copy is destroyed too, and must not unregister the adapter that stays.
    if (interstitial == this) interstitial = nullptr;
}

void AdNetUInterstitial::LoadAd() { core::AdNetworks::U().Load(_adUnitId, self_); }

void AdNetUInterstitial::ShowAd() {
    engine().log().Line("Showing Ad: " + _adUnitId);
    auto& prefs = engine().prefs();
    if (prefs.GetInt("U.I.A") != 1) {
        ads::InterstitialStepI();
        return;
    }
    // Cleared before the show, so a preload may ask for the next advert and a second request in
    // the meantime goes to network I. adscount restarts with the attempt, even if the show then
    // fails.
    prefs.SetInt("U.I.A", 0);
    prefs.SetInt("adscount", 0);
    core::AdNetworks::U().Show(_adUnitId, self_);
}

void AdNetUInterstitial::OnAdLoaded(const std::string&) {
    engine().log().Line("Network U: interstitial loaded");
    engine().prefs().SetInt("U.I.A", 1);
}

void AdNetUInterstitial::OnAdFailedToLoad(const std::string& unitId, core::ULoadError error, const std::string& message) {
    engine().log().Line("Error loading Ad Unit: " + unitId + " - " + std::string(core::Name(error)) + " - " + message);
}

void AdNetUInterstitial::OnShowFailure(const std::string& unitId, core::UShowError error, const std::string& message) {
    engine().log().Line("Error showing Ad Unit " + unitId + ": " + std::string(core::Name(error)) + " - " + message);
    ads::InterstitialContinuation();
}

void AdNetUInterstitial::OnShowStart(const std::string&) {}

void AdNetUInterstitial::OnShowClick(const std::string&) {}

// Whatever the state and the unit: leaving the game-over screen must never wait on it.
void AdNetUInterstitial::OnShowComplete(const std::string&, core::UShowCompletionState) {
    ads::InterstitialContinuation();
    // The show cleared U.I.A, so the next advert is asked for now instead of at the next preload
    // point.
    LoadAd();
}

// ---- AdNetURewarded ----

void AdNetURewarded::Awake() {
    object().KeepAliveAcrossLoads();
    self_ = Handle(this);
    AdNetURewarded* keeper = Claim(core::Keep::First) ? this : instance;  // as the interstitial's
    _adUnitId = engine().services().IsIos() ? _iOSAdUnitId : _androidAdUnitId;
    if (engine().prefs().GetInt("U.R.A") == 0) keeper->LoadAd();
}

void AdNetURewarded::OnDestroy() {
    self_.reset();
}

void AdNetURewarded::LoadAd() { core::AdNetworks::U().Load(_adUnitId, self_); }

void AdNetURewarded::ShowAd() {
    auto& prefs = engine().prefs();
    if (prefs.GetInt("U.R.A") != 1) {
        ads::RewardedStepI();
        return;
    }
    prefs.SetInt("U.R.A", 0);
    core::AdNetworks::U().Show(_adUnitId, self_);
}

void AdNetURewarded::OnAdLoaded(const std::string&) {
    engine().prefs().SetInt("U.R.A", 1);
    engine().log().Line("Network U: rewarded ad loaded");
}

void AdNetURewarded::OnAdFailedToLoad(const std::string& unitId, core::ULoadError error, const std::string& message) {
    // No request waits on a load, since ShowAd goes ahead only with the flag already at 1; the
    // match controller's request flags therefore stay as they are.
    engine().log().Line("Network U: error loading the rewarded unit " + Details(unitId, core::Name(error), message));
    engine().log().Line("Network U: the rewarded ad did not load");
}

void AdNetURewarded::OnShowFailure(const std::string& unitId, core::UShowError error, const std::string& message) {
    engine().log().Line("Network U: error showing the rewarded unit " + Details(unitId, core::Name(error), message));
    engine().log().Line("Network U: the rewarded ad was not shown");
    // Ends the request unpaid, so a leftover request flag cannot steer the reward of a later
    // advert.
    ads::ClearRewardedRequest();
}

void AdNetURewarded::OnShowStart(const std::string&) { engine().log().Line("Network U: rewarded ad started"); }

void AdNetURewarded::OnShowClick(const std::string&) { engine().log().Line("Network U: rewarded ad clicked"); }

void AdNetURewarded::OnShowComplete(const std::string& unitId, core::UShowCompletionState state) {
    // Payment needs both this adapter's own unit and a full view. RouteReward comes before the
    // next load is asked for.
    if (unitId == _adUnitId && state == core::UShowCompletionState::Completed) {
        engine().log().Line("Network U: rewarded ad completed");
        ads::RouteReward();
        LoadAd();
    }
    // A skip pays nothing, whichever unit it was for.
    if (state == core::UShowCompletionState::Skipped) ads::ClearRewardedRequest();
}
