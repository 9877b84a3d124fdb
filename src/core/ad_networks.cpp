#include "core/ad_networks.h"

namespace core {

std::string_view Name(UInitError e) {
    switch (e) {
        case UInitError::InternalError: return "INTERNAL_ERROR";
        case UInitError::InvalidArgument: return "INVALID_ARGUMENT";
        case UInitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can still
    // warn when a new enumerator lacks a case.
    return "UNKNOWN";
}

std::string_view Name(ULoadError e) {
    switch (e) {
        case ULoadError::Unknown: return "UNKNOWN";
        case ULoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case ULoadError::InternalError: return "INTERNAL_ERROR";
        case ULoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case ULoadError::NoFill: return "NO_FILL";
        case ULoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

std::string_view Name(UShowError e) {
    switch (e) {
        case UShowError::NotInitialized: return "NOT_INITIALIZED";
        case UShowError::NotReady: return "NOT_READY";
        case UShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case UShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case UShowError::NoConnection: return "NO_CONNECTION";
        case UShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case UShowError::InternalError: return "INTERNAL_ERROR";
        case UShowError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

namespace {

// The networks of a build with none: they take every request and never answer it.
class SilentInterstitial : public GInterstitialAd {
public:
    void LoadAd(const GAdRequest&) override {}
    // Stays false even after LoadAd, so a caller that waits for readiness before showing never
    // gets to Show.
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}
};

class SilentRewarded : public GRewardedAd {
public:
    void LoadAd(const GAdRequest&) override {}
    void Show() override {}
};

class SilentG : public AdNetworkG {
public:
    void Initialize(std::function<void(const GInitStatus&)>) override {}
    // The function is dropped, not run, so work handed over here must not be needed when no
    // network is present.
    void RunOnMainThread(std::function<void()>) override {}
    std::shared_ptr<GInterstitialAd> CreateInterstitialAd(const std::string&) override {
        // A real object rather than null, so callers can use the result without a check.
        return std::make_shared<SilentInterstitial>();
    }
    std::shared_ptr<GRewardedAd> CreateRewardedAd(const std::string&) override { return std::make_shared<SilentRewarded>(); }
};

class SilentI : public AdNetworkI {
public:
    void Init(const std::string&, const std::vector<IAdUnit>&) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo() override {}
};

class SilentU : public AdNetworkU {
public:
    // The listener is neither kept nor told of success or failure, so code that waits for its
    // answer keeps waiting.
    void Initialize(const std::string&, bool, std::weak_ptr<UInitializationListener>) override {}
    void Load(const std::string&, std::weak_ptr<ULoadListener>) override {}
    void Show(const std::string&, std::weak_ptr<UShowListener>) override {}
};

}  // namespace

AdNetworkG& AdNetworks::G() {
    static SilentG silent;
    // The set is tested before its member, and each network is looked up separately: a set holding
    // only this one leaves the other two silent. The choice is made anew on each call, so a
    // reference kept from earlier does not follow a change of set.
    return set_ && set_->g ? *set_->g : silent;
}

AdNetworkI& AdNetworks::I() {
    static SilentI silent;
    return set_ && set_->i ? *set_->i : silent;
}

AdNetworkU& AdNetworks::U() {
    static SilentU silent;
    return set_ && set_->u ? *set_->u : silent;
}

}  // namespace core
