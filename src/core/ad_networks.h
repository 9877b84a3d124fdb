#pragma once
// The three advert networks the game shows adverts from, G, I and U, as the platform provides them:
// only the operations the game uses, with their callbacks. Network G may call back from a thread of
// its own, as its library does, so whoever subscribes to it posts to the main loop before touching
// game state; networks I and U call back on the main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A network's event: listeners are called in the order they were added. A network that raises an
// event from its own thread expects its listeners to be added before it can raise it (for network
// G's adverts: before their first load), so the list is never changed while it is read.
template <class... Args>
class AdEvent {
public:
    void Add(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void Raise(Args... args) const {
        // A listener may add another; the new one hears the next raise.
        const auto listeners = listeners_;
        for (const auto& listener : listeners) listener(args...);
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

// ---- network G ----

struct GAdRequest {};  // the default request carries no options
struct GAdError {
    int code = 0;
    std::string message;
};
struct GReward {
    std::string type;
    double amount = 0.0;
};
struct GInitStatus {
    std::string description;
};

// One interstitial advert; raised on network G's thread.
class GInterstitialAd {
public:
    virtual ~GInterstitialAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<const GAdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<const GAdError&> OnAdFailedToShow;

    virtual void LoadAd(const GAdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // The advert raises nothing more and can no longer be shown.
    virtual void Destroy() = 0;
};

// One rewarded advert; raised on network G's thread.
class GRewardedAd {
public:
    virtual ~GRewardedAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<const GAdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const GAdError&> OnAdFailedToShow;
    AdEvent<> OnAdClosed;
    AdEvent<const GReward&> OnUserEarnedReward;

    virtual void LoadAd(const GAdRequest& request) = 0;
    virtual void Show() = 0;
};

class AdNetworkG {
public:
    virtual ~AdNetworkG() = default;
    // `done` is called once, on the network's thread.
    virtual void Initialize(std::function<void(const GInitStatus&)> done) = 0;
    // `action` runs on the main loop at its next update; safe from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    virtual std::shared_ptr<GInterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<GRewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
    static GAdRequest BuildRequest() { return {}; }
};

// ---- network I ----

enum class IAdUnit : std::uint8_t { RewardedVideo, Interstitial };
struct IError {
    int code = 0;
    std::string description;
};
struct IPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};
struct IImpressionData {
    std::string text;     // the readable summary
    std::string allData;  // every field the network recorded, as it sent them
};

// Sixteen events, raised on the main loop.
struct INetworkEvents {
    AdEvent<> rewardedVideoAdOpened;
    AdEvent<> rewardedVideoAdClosed;
    AdEvent<bool> rewardedVideoAvailabilityChanged;
    AdEvent<> rewardedVideoAdStarted;
    AdEvent<> rewardedVideoAdEnded;
    AdEvent<const IPlacement&> rewardedVideoAdRewarded;
    AdEvent<const IError&> rewardedVideoAdShowFailed;
    AdEvent<const IPlacement&> rewardedVideoAdClicked;
    AdEvent<> interstitialAdReady;
    AdEvent<const IError&> interstitialAdLoadFailed;
    AdEvent<> interstitialAdShowSucceeded;
    AdEvent<const IError&> interstitialAdShowFailed;
    AdEvent<> interstitialAdClicked;
    AdEvent<> interstitialAdOpened;
    AdEvent<> interstitialAdClosed;
    AdEvent<const IImpressionData&> impressionSuccess;
};

class AdNetworkI {
public:
    virtual ~AdNetworkI() = default;
    virtual void Init(const std::string& appKey, const std::vector<IAdUnit>& adUnits) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    // The network loads its rewarded videos by itself; the game only asks.
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    INetworkEvents events;
};

// ---- network U ----

enum class UInitError : std::uint8_t { InternalError, InvalidArgument, AdBlockerDetected };
enum class ULoadError : std::uint8_t { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class UShowError : std::uint8_t {
    NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, InternalError, Timeout
};
enum class UShowCompletionState : std::uint8_t { Skipped = 0, Completed = 1, Unknown = 2 };

// The error kinds' names as the network reports them, e.g. "INTERNAL_ERROR".
std::string_view Name(UInitError e);
std::string_view Name(ULoadError e);
std::string_view Name(UShowError e);

class UInitializationListener {
public:
    virtual ~UInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(UInitError error, const std::string& message) = 0;
};
class ULoadListener {
public:
    virtual ~ULoadListener() = default;
    virtual void OnAdLoaded(const std::string& unitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& unitId, ULoadError error, const std::string& message) = 0;
};
class UShowListener {
public:
    virtual ~UShowListener() = default;
    virtual void OnShowFailure(const std::string& unitId, UShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& unitId) = 0;
    virtual void OnShowClick(const std::string& unitId) = 0;
    virtual void OnShowComplete(const std::string& unitId, UShowCompletionState state) = 0;
};

// Listeners are held weakly: one that is gone by the time its answer comes hears nothing.
class AdNetworkU {
public:
    virtual ~AdNetworkU() = default;
    virtual void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<UInitializationListener> listener) = 0;
    virtual void Load(const std::string& unitId, std::weak_ptr<ULoadListener> listener) = 0;
    virtual void Show(const std::string& unitId, std::weak_ptr<UShowListener> listener) = 0;
};

// ---- the platform's networks ----

struct AdNetworkSet {
    AdNetworkG* g = nullptr;
    AdNetworkI* i = nullptr;
    AdNetworkU* u = nullptr;
    // True while one of them shows a full-screen advert: the app is then in the background.
    std::function<bool()> showing;
};

// The networks the game's adapters talk to; set by the app (or a test) before the game scene is
// built. Without a set, every network is present but never answers and never holds an advert.
class AdNetworks {
public:
    static void Use(const AdNetworkSet* set) { set_ = set; }
    static AdNetworkG& G();
    static AdNetworkI& I();
    static AdNetworkU& U();
    static bool FullScreenShowing() { return set_ && set_->showing && set_->showing(); }

private:
    static inline const AdNetworkSet* set_ = nullptr;
};

}  // namespace core
