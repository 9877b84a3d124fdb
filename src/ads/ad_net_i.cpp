/*
 * Drives network I's rewarded videos and interstitials: it starts the network, asks for adverts,
 * and turns the network's events into log lines, a stored ready flag and calls that let the game
 * go on. Awake picks the app key, OnEnable attaches the listeners, and Start passes the key to the
 * network, so the key and listeners must be in place before Start runs. An interstitial goes round
 * a loop of load, ready, show and close, with the close asking for the next load. A show request
 * ends in the events when an advert is shown, or at once when none is available.
 */
#include "ads/ad_net_i.h"

#include "ads/ad_requests.h"

namespace {

// The network keeps its listeners for good; one whose adapter has gone (a copy brought by a later
// scene load removes itself) does nothing.
template <class... Args>
auto Handler(AdNetIScript& script, void (AdNetIScript::*handler)(Args...)) {
    // Args is deduced from the handler's own signature, so one template fits events with no
    // argument, a bool or a struct. For ImpressionSuccessEvent it is a const reference, which the
    // lambda passes on without copying the data. The handler runs directly inside the network's
    // call; nothing is posted to a queue here.
    return [self = core::Ref<AdNetIScript>(&script), handler](Args... args) {
        if (AdNetIScript* s = self.get()) (s->*handler)(args...);
    };
}

// Code 7 with description "no fill" becomes "code 7, no fill".
std::string Describe(const core::IError& error) {
    return "code " + std::to_string(error.code) + ", " + error.description;
}

}  // namespace

void AdNetIScript::Awake() {
    if (Claim(core::Keep::First)) object().KeepAliveAcrossLoads();
    // Set whether or not the claim succeeded; Start reads it, so it has to be chosen by then.
    appKey = engine().services().IsIos() ? _iosId : _androidId;
}

void AdNetIScript::OnEnable() {
    core::INetworkEvents& e = core::AdNetworks::I().events;
    e.rewardedVideoAdOpened.Add(Handler(*this, &AdNetIScript::RewardedVideoAdOpenedEvent));
    e.rewardedVideoAdClosed.Add(Handler(*this, &AdNetIScript::RewardedVideoAdClosedEvent));
    e.rewardedVideoAvailabilityChanged.Add(Handler(*this, &AdNetIScript::RewardedVideoAvailabilityChangedEvent));
    e.rewardedVideoAdStarted.Add(Handler(*this, &AdNetIScript::RewardedVideoAdStartedEvent));
    e.rewardedVideoAdEnded.Add(Handler(*this, &AdNetIScript::RewardedVideoAdEndedEvent));
    e.rewardedVideoAdRewarded.Add(Handler(*this, &AdNetIScript::RewardedVideoAdRewardedEvent));
    e.rewardedVideoAdShowFailed.Add(Handler(*this, &AdNetIScript::RewardedVideoAdShowFailedEvent));
    e.rewardedVideoAdClicked.Add(Handler(*this, &AdNetIScript::RewardedVideoAdClickedEvent));
    e.interstitialAdReady.Add(Handler(*this, &AdNetIScript::InterstitialAdReadyEvent));
    e.interstitialAdLoadFailed.Add(Handler(*this, &AdNetIScript::InterstitialAdLoadFailedEvent));
    e.interstitialAdShowSucceeded.Add(Handler(*this, &AdNetIScript::InterstitialAdShowSucceededEvent));
    e.interstitialAdShowFailed.Add(Handler(*this, &AdNetIScript::InterstitialAdShowFailedEvent));
    e.interstitialAdClicked.Add(Handler(*this, &AdNetIScript::InterstitialAdClickedEvent));
    e.interstitialAdOpened.Add(Handler(*this, &AdNetIScript::InterstitialAdOpenedEvent));
    e.interstitialAdClosed.Add(Handler(*this, &AdNetIScript::InterstitialAdClosedEvent));
    e.impressionSuccess.Add(Handler(*this, &AdNetIScript::ImpressionSuccessEvent));
}

void AdNetIScript::Start() {
    engine().log().Line("Network I: starting with app key " + appKey);
    core::AdNetworks::I().Init(appKey, {core::IAdUnit::RewardedVideo, core::IAdUnit::Interstitial});
    // A flag of 1, left by a ready event, means no load is asked for here.
    if (engine().prefs().GetInt("I.I.A") == 0) LoadInterstialAds();
}

void AdNetIScript::LoadInterstialAds() {
    engine().log().Line("Network I: loading an interstitial");
    core::AdNetworks::I().LoadInterstitial();
}

// The network itself is asked, not the stored flag. After a show, the game's continuation waits
// for the closed or show-failed event; with nothing ready it is called straight away, since no
// event would follow to call it.
void AdNetIScript::ShowInterstitialAds() {
    engine().log().Line("Network I: interstitial requested");
    core::AdNetworkI& network = core::AdNetworks::I();
    if (network.IsInterstitialReady()) {
        // Cleared before the show, so a ready event raised during or after that call is not
        // overwritten with 0.
        engine().prefs().SetInt("I.I.A", 0);
        network.ShowInterstitial();
        engine().prefs().SetInt("adscount", 0);
        return;
    }
    engine().log().Line("Network I: no interstitial ready");
    ads::InterstitialContinuation();
}

// A shown video leaves the request pending for the rewarded event to route or the show-failed
// event to clear. With no video neither would come, so the request is cleared here.
void AdNetIScript::ShowRewardedVideo() {
    engine().log().Line("Network I: rewarded video requested");
    core::AdNetworkI& network = core::AdNetworks::I();
    if (network.IsRewardedVideoAvailable()) {
        network.ShowRewardedVideo();
        return;
    }
    engine().log().Line("Network I: no rewarded video available");
    ads::ClearRewardedRequest();
}

void AdNetIScript::RewardedVideoAdOpenedEvent() { engine().log().Line("Network I: rewarded video opened"); }

// Neither grants nor clears anything: the reward has its own event, so the order of the two does
// not matter here.
void AdNetIScript::RewardedVideoAdClosedEvent() { engine().log().Line("Network I: rewarded video closed"); }

// The value is not kept, because ShowRewardedVideo asks the network afresh.
void AdNetIScript::RewardedVideoAvailabilityChangedEvent(bool available) {
    engine().log().Line(std::string("Network I: rewarded video availability changed: ") + (available ? "True" : "False"));
}

void AdNetIScript::RewardedVideoAdStartedEvent() { engine().log().Line("Network I: rewarded video started"); }

void AdNetIScript::RewardedVideoAdEndedEvent() { engine().log().Line("Network I: rewarded video ended"); }

void AdNetIScript::RewardedVideoAdRewardedEvent(const core::IPlacement& placement) {
    engine().log().Line("Network I: rewarded video rewarded (" + placement.placementName + ")");
    ads::RouteReward();
}

void AdNetIScript::RewardedVideoAdShowFailedEvent(const core::IError& error) {
    engine().log().Line("Network I: rewarded video show failed: " + Describe(error));
    ads::ClearRewardedRequest();
}

void AdNetIScript::RewardedVideoAdClickedEvent(const core::IPlacement& placement) {
    engine().log().Line("Network I: rewarded video clicked, reward " + placement.rewardName);
}

void AdNetIScript::InterstitialAdReadyEvent() {
    engine().prefs().SetInt("I.I.A", 1);
    engine().log().Line("Network I: interstitial ready");
}

// The flag stays as it was and no retry is made; a show request that finds nothing ready still
// continues the game.
void AdNetIScript::InterstitialAdLoadFailedEvent(const core::IError& error) {
    engine().log().Line("Network I: interstitial load failed: " + Describe(error));
}

void AdNetIScript::InterstitialAdShowSucceededEvent() { engine().log().Line("Network I: interstitial shown"); }

// ShowInterstitialAds has already set the flag to 0, so only the continuation is left to do; no
// new load starts here.
void AdNetIScript::InterstitialAdShowFailedEvent(const core::IError& error) {
    engine().log().Line("Network I: interstitial show failed: " + Describe(error));
    ads::InterstitialContinuation();
}

void AdNetIScript::InterstitialAdClickedEvent() { engine().log().Line("Network I: interstitial clicked"); }

void AdNetIScript::InterstitialAdOpenedEvent() { engine().log().Line("Network I: interstitial opened"); }

void AdNetIScript::InterstitialAdClosedEvent() {
    engine().log().Line("Network I: interstitial closed");
    // The game goes on first, then the next advert is requested; its ready event sets the flag
    // back to 1.
    ads::InterstitialContinuation();
    LoadInterstialAds();
}

void AdNetIScript::ImpressionSuccessEvent(const core::IImpressionData& data) {
    engine().log().Line("Network I: impression " + data.text);
    engine().log().Line("Network I: impression data " + data.allData);
}
