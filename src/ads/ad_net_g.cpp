#include "ads/ad_net_g.h"

#include "ads/ad_requests.h"

namespace {

// OnMainLoop's default: the event is raised whenever the adapter still exists.
struct Always {
    template <class Adapter>
    bool operator()(const Adapter&) const {
        return true;
    }
};

// A listener for an event of network G's advert. It runs on the network's thread and only posts;
// on the main loop the adapter, if it still exists and `still` agrees, raises its game event. The
// event's arguments are dropped.
template <class Adapter, class Still = Always>
auto OnMainLoop(Adapter& adapter, GameEvent Adapter::*event, Still still = {}) {
    return [self = core::Ref<Adapter>(&adapter), queue = adapter.engine().postQueue(), event, still](const auto&...) {
        queue->Post([self, event, still] {
            Adapter* a = self.get();
            if (a && still(*a)) (a->*event).Raise();
        });
    };
}

// For a loaded event: each load replaces the adapter's advert object, and a replaced object's load
// says nothing about the one the adapter would show, so it is only logged.
template <class Adapter, class Ad>
auto WhileHeld(std::shared_ptr<Ad> Adapter::*held, const std::shared_ptr<Ad>& ad, const char* name) {
    return [held, ad = std::weak_ptr<Ad>(ad), name](const Adapter& a) {
        if ((a.*held) == ad.lock()) return true;
        a.engine().log().Line(std::string(name) + ": a replaced ad loaded; it is not the one shown");
        return false;
    };
}

}  // namespace

// ---- AdNetGManager ----

void AdNetGManager::Awake() {
    object().KeepAliveAcrossLoads();
    InitializeAds();
}

void AdNetGManager::InitializeAds() {
    core::AdNetworkG& network = core::AdNetworks::G();
    core::Engine* engine = &this->engine();
    // Called on the network's thread: the line is written on the main loop.
    network.Initialize([&network, engine](const core::GInitStatus&) {
        network.RunOnMainThread([engine] { engine->log().Line("Network G: initialisation complete"); });
    });
}

// ---- AdNetGInterstitial ----

void AdNetGInterstitial::Awake() {
    object().KeepAliveAcrossLoads();
    // A copy brought by a later scene load goes, so its load is asked of the adapter that stays:
    // only that one is there to hear the answer and set the flag.
    AdNetGInterstitial* keeper = Claim(core::Keep::First) ? this : instance;
    if (engine().prefs().GetInt("G.I.A") == 0) keeper->RequestAndLoadInterstitialAd();
}

void AdNetGInterstitial::RequestAndLoadInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = core::AdNetworks::G().CreateInterstitialAd(adUnitId);
    interstitialAd->OnAdLoaded.Add(OnMainLoop(*this, &AdNetGInterstitial::OnAdLoadedEvent,
                                              WhileHeld(&AdNetGInterstitial::interstitialAd, interstitialAd,
                                                        "Network G interstitial")));
    interstitialAd->OnAdFailedToLoad.Add(OnMainLoop(*this, &AdNetGInterstitial::OnAdFailedToLoadEvent));
    interstitialAd->OnAdOpening.Add(OnMainLoop(*this, &AdNetGInterstitial::OnAdOpeningEvent));
    interstitialAd->OnAdClosed.Add(OnMainLoop(*this, &AdNetGInterstitial::OnAdClosedEvent));
    interstitialAd->OnAdFailedToShow.Add(OnMainLoop(*this, &AdNetGInterstitial::OnAdFailedToShowEvent));
    interstitialAd->LoadAd(core::AdNetworkG::BuildRequest());
}

void AdNetGInterstitial::ShowInterstitialAd() {
    core::Log& log = engine().log();
    log.Line("Network G: interstitial requested");
    if (interstitialAd && interstitialAd->IsLoaded()) {
        engine().prefs().SetInt("G.I.A", 0);
        engine().prefs().SetInt("adscount", 0);
        log.Line("Network G: showing the interstitial");
        interstitialAd->Show();
        return;
    }
    log.Line(interstitialAd ? "Network G: interstitial is not ready yet" : "Network G: interstitial is not created yet");
    ads::InterstitialStepU();
}

void AdNetGInterstitial::HandleOnAdLoaded() {
    engine().log().Line("Network G interstitial: ad loaded");
    engine().prefs().SetInt("G.I.A", 1);
}

void AdNetGInterstitial::HandleOnAdFailedToLoad() { engine().log().Line("Network G interstitial: ad failed to load"); }

void AdNetGInterstitial::HandleOnAdOpened() { engine().log().Line("Network G interstitial: ad opened"); }

void AdNetGInterstitial::HandleOnAdFailedToShow() {
    engine().log().Line("Network G interstitial: ad failed to show");
    ads::InterstitialContinuation();
}

void AdNetGInterstitial::HandleOnAdClosed() {
    engine().log().Line("Network G interstitial: ad closed");
    ads::InterstitialContinuation();
    RequestAndLoadInterstitialAd();
}

// ---- AdNetGRewarded ----

void AdNetGRewarded::Awake() {
    object().KeepAliveAcrossLoads();
    AdNetGRewarded* keeper = Claim(core::Keep::First) ? this : instance;  // as the interstitial's
    if (engine().prefs().GetInt("G.R.A") == 0) keeper->RequestAndLoadRewardedAd();
}

void AdNetGRewarded::RequestAndLoadRewardedAd() {
    // The advert before is let go, not destroyed: an answer it still owes arrives as before.
    rewardedAd = core::AdNetworks::G().CreateRewardedAd(adUnitId);
    rewardedAdLoaded_ = false;
    rewardedAd->OnAdLoaded.Add(OnMainLoop(*this, &AdNetGRewarded::OnAdLoadedEvent,
                                          WhileHeld(&AdNetGRewarded::rewardedAd, rewardedAd, "Network G reward")));
    rewardedAd->OnAdFailedToLoad.Add(OnMainLoop(*this, &AdNetGRewarded::OnAdFailedToLoadEvent));
    rewardedAd->OnAdOpening.Add(OnMainLoop(*this, &AdNetGRewarded::OnAdOpeningEvent));
    rewardedAd->OnAdFailedToShow.Add(OnMainLoop(*this, &AdNetGRewarded::OnAdFailedToShowEvent));
    rewardedAd->OnAdClosed.Add(OnMainLoop(*this, &AdNetGRewarded::OnAdClosedEvent));
    rewardedAd->OnUserEarnedReward.Add(OnMainLoop(*this, &AdNetGRewarded::OnUserEarnedRewardEvent));
    rewardedAd->LoadAd(core::AdNetworkG::BuildRequest());
}

void AdNetGRewarded::ShowRewardedAd() {
    auto& prefs = engine().prefs();
    const bool flagged = rewardedAd && prefs.GetInt("G.R.A") == 1;
    // Cleared first: a second request before the next load goes on to the next network.
    if (flagged) prefs.SetInt("G.R.A", 0);
    if (flagged && rewardedAdLoaded_) {
        rewardedAdLoaded_ = false;
        rewardedAd->Show();
        return;
    }
    // A flag that the advert object never backed would only fail the show and end the request, so
    // the request goes on to the next network as after a failed load.
    engine().log().Line(!rewardedAd ? "Network G: rewarded ad is not created yet"
                        : flagged   ? "Network G: rewarded ad has not loaded"
                                    : "Network G: rewarded ad is not ready yet");
    ads::RewardedStepU();
}

void AdNetGRewarded::HandleOnAdLoaded() {
    engine().log().Line("Network G reward: ad loaded");
    rewardedAdLoaded_ = true;
    engine().prefs().SetInt("G.R.A", 1);
}

void AdNetGRewarded::HandleOnAdFailedToLoad() { engine().log().Line("Network G reward: ad failed to load"); }

void AdNetGRewarded::HandleOnAdOpened() { engine().log().Line("Network G reward: ad opened"); }

void AdNetGRewarded::HandleOnAdFailedToShow() {
    engine().log().Line("Network G reward: ad failed to show");
    ads::ClearRewardedRequest();
}

void AdNetGRewarded::HandleUserEarnReward() {
    engine().log().Line("Network G reward: user earned the reward");
    ads::RouteReward();
}

void AdNetGRewarded::HandleOnAdClosed() {
    engine().log().Line("Network G reward: ad closed");
    RequestAndLoadRewardedAd();
}
