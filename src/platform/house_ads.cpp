// The house networks G, I and U (house_ads.h). In this file, in order:
//   what the three networks share   the clock, the main loop's timeline, the card and the counts
//   network G                       its adverts, answering from the worker thread
//   network I, network U            answering on the main loop's timeline
//   HouseAds                        the posting point, the card's layout and its pointer input
//   the script's settings           `ads` lines, checked and applied in house_ad_settings.cpp
//   the dump                        the automation dump's `ads` section
#include "platform/house_ads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>

#include "core/engine.h"
#include "platform/house_ad_settings.h"

namespace platform {

namespace {

// Real times are sums of frame steps: an advert whose end a step reaches has ended.
constexpr double kTolerance = 1e-7;
// As a closing time this keeps Closable false for the whole show, since no real time reaches
// infinity.
constexpr double kNever = std::numeric_limits<double>::infinity();
// The values are also the first index into State::counts.
enum Network : int { kG = 0, kI = 1, kU = 2 };
// Worker and timeline tags: the two kinds, and the networks' start-up answers.
constexpr int kInitTag = 2;
constexpr int kNoKindTag = 3;  // answers to requests for units the network does not know
// PressClose sends both its press and its release under this id, so that CardPointer pairs them.
constexpr std::int64_t kScriptPointer = -1000;
// The order matters: CardPointer takes anything up to kElsewhere as no button, so every button's
// value has to lie above it.
constexpr int kNowhere = -1, kElsewhere = 0, kClose = 1, kAction = 2;

// The number serves as a job tag and as an index into counts and HouseG's advert lists, which have
// two places each. A new kind would need those arrays widened and would have to stay clear of
// kInitTag and kNoKindTag.
int Tag(AdKind k) { return static_cast<int>(k); }
const char* KindName(AdKind k) { return k == AdKind::rewarded ? "rewarded" : "interstitial"; }

// Loaded and destroyed as network G's worker and the main loop both see them.
struct GAdFlags {
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
};

}  // namespace

// ---- what the three networks share: the clock, the queue, the card and the counts ----

struct HouseAds::State {
    // loadsAsked and showsAsked count requests, including those refused later; shows counts only
    // the cards that Begin put up.
    struct Counts {
        int loadsAsked = 0, showsAsked = 0, shows = 0;
    };
    // An answer of network I or U, due at a real time, posted at the first posting point after.
    struct MainJob {
        double due;
        // Breaks ties between jobs due together, in the order they were asked for, and is the
        // handle CancelLater takes.
        std::uint64_t seq;
        int network;
        int tag;
        std::function<void()> run;
    };
    // The times are absolute real times, not lengths: a show begun at 100 with length 30 and
    // closeAfter 5 has end 130 and closeAt 105.
    struct Shown {
        char network;
        AdKind kind;
        double start, end, closeAt;
        std::size_t creative;
        bool closed = false;
        std::function<void()> closeEarly;  // what the network answers when the player closes it
        std::function<void()> clicked;     // and when the player presses its action button
    };

    // `enabled` reads the member `settings`, not the moved-from argument, so `settings` must stay
    // declared before it.
    State(HouseAdSettings s, HouseAdWorker::Pace pace)
        : settings(std::move(s)), enabled(settings.enabled), worker(pace) {}

    // Before Attach the time is 0, so delays asked for until then count from 0.
    double Now() const { return engine ? engine->clock().realTime : 0.0; }
    // Needs Attach to have set the queue. Network G's RunOnMainThread comes through here, so the
    // caller may be the worker thread.
    void Post(std::function<void()> task) { queue->Post(std::move(task)); }

    // The returned number is never 0, because nextSeq starts at 1; HouseI relies on this to let 0
    // mean that no offer is pending.
    std::uint64_t LaterAt(int network, int tag, double due, std::function<void()> run) {
        const std::uint64_t seq = nextSeq++;
        mainJobs.push_back({due, seq, network, tag, std::move(run)});
        return seq;
    }
    std::uint64_t Later(int network, int tag, double delay, std::function<void()> run) {
        return LaterAt(network, tag, Now() + delay, std::move(run));
    }
    // Reaches only jobs still in the list. One that HandOver has already passed to the queue is
    // not stopped, and an unknown number does nothing.
    void CancelLater(std::uint64_t seq) {
        std::erase_if(mainJobs, [seq](const MainJob& j) { return j.seq == seq; });
    }

    // Uses the same tolerance as HandOver and the worker, so the card leaves the screen at the
    // very step at which the answers due at its end are released.
    bool OnScreen() const { return shown && !shown->closed && Now() + kTolerance < shown->end; }
    bool Closable() const { return OnScreen() && Now() + kTolerance >= shown->closeAt; }

    // A show that has started: the card goes up now for the behaviour's length.
    Shown& Begin(char network, AdKind kind, const HouseAdBehaviour& b) {
        const double now = Now();
        // Creatives take turns over the shows of all three networks: with three of them, shows 0,
        // 1, 2 and 3 use 0, 1, 2 and 0. With none the index is 0 and card() does not look it up.
        const std::size_t creative = settings.creatives.empty() ? 0 : totalShows % settings.creatives.size();
        // A negative closeAfter means that the player can't close this card early. Assigning
        // replaces the previous show together with its callbacks.
        shown = Shown{network, kind, now, now + b.length, b.closeAfter < 0.0 ? kNever : now + b.closeAfter, creative};
        ++totalShows;
        ++counts[network == 'G' ? kG : network == 'I' ? kI : kU][Tag(kind)].shows;
        return *shown;
    }

    int MainWaiting(int network, int tag) const {
        return static_cast<int>(std::count_if(mainJobs.begin(), mainJobs.end(),
                                              [&](const MainJob& j) { return j.network == network && j.tag == tag; }));
    }

    HouseAdSettings settings;
    // A copy of settings.enabled that can be read without a lock; Configure renews it after each
    // applied change. The worker must read this one and not `settings`, which the main loop edits.
    std::atomic<bool> enabled;  // network G's worker reads it
    core::Engine* engine = nullptr;
    std::shared_ptr<core::PostQueue> queue;
    Counts counts[3][2];
    std::vector<MainJob> mainJobs;
    std::uint64_t nextSeq = 1;
    // Stays set after a show has ended, until the next Begin replaces it, so ask OnScreen and not
    // whether it holds a value.
    std::optional<Shown> shown;
    std::size_t totalShows = 0;

    std::vector<std::int64_t> cardPointers;  // presses the card took that have not ended
    // The part under the first press, kept until that press is released; further fingers meanwhile
    // press no button.
    int pressedPart = kNowhere;
    std::int64_t pressedPointer = 0;

    std::unique_ptr<core::AdNetworkG> g;
    std::unique_ptr<core::AdNetworkI> i;
    std::unique_ptr<core::AdNetworkU> u;
    core::AdNetworkSet set;
    // Last, so it goes first: no job of its runs while the rest is being torn down.
    HouseAdWorker worker;
};

namespace {

using State = HouseAds::State;

// ---- network G: its adverts answer from the worker ----

// What both kinds of G advert do alike. `Ad` is the advert's class, with `flags` and the events.
template <class Ad>
void LoadG(State& s, const std::shared_ptr<Ad>& ad, AdKind kind) {
    ++s.counts[kG][Tag(kind)].loadsAsked;
    const HouseAdBehaviour& b = s.settings.g[kind];
    const bool on = s.enabled;
    // The outcome and the delay are fixed here on the main loop, so the job reads no settings from
    // the worker. It checks only `enabled` again: a load asked for with a delay of 2 fails if the
    // house adverts are off when those 2 seconds are over. When they are off already, the failure
    // is due at once.
    const bool ok = on && b.loadOk;
    s.worker.At(s.Now() + (on ? b.loadDelay : 0.0), Tag(kind), [ad, ok, &enabled = s.enabled] {
        if (ad->flags.destroyed) return;
        if (ok && enabled) {
            ad->flags.loaded = true;
            ad->OnAdLoaded.Raise();
        } else {
            ad->OnAdFailedToLoad.Raise(core::GAdError{3, "No fill."});
        }
    });
}

template <class Ad>
void FailShowG(State& s, const std::shared_ptr<Ad>& ad, AdKind kind, int code, std::string message) {
    // Due now but still raised from the worker, so a caller never gets the failure inside its own
    // Show call. The job's shared pointer keeps the advert alive until then.
    s.worker.At(s.Now(), Tag(kind), [ad, error = core::GAdError{code, std::move(message)}] {
        if (!ad->flags.destroyed) ad->OnAdFailedToShow.Raise(error);
    });
}

template <class Ad>
void ShowG(State& s, const std::shared_ptr<Ad>& ad, AdKind kind) {
    // Counted before any check, so refused shows are included. A destroyed advert then gets no
    // answer at all, while the other refusals raise OnAdFailedToShow.
    ++s.counts[kG][Tag(kind)].showsAsked;
    if (ad->flags.destroyed) return;
    if (!ad->flags.loaded) return FailShowG(s, ad, kind, 4, "The advert has not loaded.");
    if (s.OnScreen()) return FailShowG(s, ad, kind, 2, "Another advert is on screen.");
    // An advert shows once.
    ad->flags.loaded = false;
    const HouseAdBehaviour& b = s.settings.g[kind];
    // By now the advert is used up, so a show set to fail needs a new load before the next try,
    // whereas the refusal for a busy screen leaves it loaded. Begin is not reached, so no card
    // goes up and `shows` stays as it is.
    if (b.show == AdShowOutcome::fail) return FailShowG(s, ad, kind, 1, "The advert could not be played.");
    State::Shown& shown = s.Begin('G', kind, b);
    const int tag = Tag(kind);
    s.worker.At(shown.start, tag, [ad] {
        if (!ad->flags.destroyed) ad->OnAdOpening.Raise();
    });
    std::vector<std::uint64_t> ends;
    // Decided at compile time, so the interstitial's version of this template does not contain the
    // reward event.
    if constexpr (std::is_base_of_v<core::GRewardedAd, Ad>) {
        if (b.show == AdShowOutcome::complete) {
            // Added before the close so that with no rewardDelay the reward comes first, both
            // being due together. With an end at 130 and a rewardDelay of 0.5, the close comes at
            // 130 and the reward at 130.5.
            ends.push_back(s.worker.At(shown.end + b.rewardDelay, tag,
                                       [ad] { ad->OnUserEarnedReward.Raise(core::GReward{"coins", 100.0}); }));
        }
    }
    ends.push_back(s.worker.At(shown.end, tag, [ad] {
        if (!ad->flags.destroyed) ad->OnAdClosed.Raise();
    }));
    // Closed early: no reward, only the close.
    shown.closeEarly = [&s, ad, ends, tag] {
        // Both ids have to go: a close left waiting would raise OnAdClosed a second time at the
        // planned end, and a reward left waiting would pay for an advert that was cut short.
        for (std::uint64_t id : ends) s.worker.Cancel(id);
        s.worker.At(s.Now(), tag, [ad] {
            if (!ad->flags.destroyed) ad->OnAdClosed.Raise();
        });
    };
}

// LoadAd and Show call shared_from_this, so an instance must be owned by a shared_ptr, as
// CreateInterstitialAd makes it. Waiting jobs share that ownership.
class HouseGInterstitial final : public core::GInterstitialAd, public std::enable_shared_from_this<HouseGInterstitial> {
public:
    explicit HouseGInterstitial(State& s) : s_(s) {}
    void LoadAd(const core::GAdRequest&) override { LoadG(s_, shared_from_this(), AdKind::interstitial); }
    // Both flags are needed: a load running on the worker may have passed its own check of
    // `destroyed` just before Destroy and set `loaded` just after it.
    bool IsLoaded() const override { return flags.loaded && !flags.destroyed; }
    void Show() override { ShowG(s_, shared_from_this(), AdKind::interstitial); }
    void Destroy() override {
        flags.destroyed = true;
        flags.loaded = false;
    }
    GAdFlags flags;

private:
    State& s_;
};

// Has the same ownership rule as the interstitial. It has no Destroy of its own that sets
// flags.destroyed, so its answers keep coming for as long as a job holds it.
class HouseGRewarded final : public core::GRewardedAd, public std::enable_shared_from_this<HouseGRewarded> {
public:
    explicit HouseGRewarded(State& s) : s_(s) {}
    void LoadAd(const core::GAdRequest&) override { LoadG(s_, shared_from_this(), AdKind::rewarded); }
    void Show() override { ShowG(s_, shared_from_this(), AdKind::rewarded); }
    GAdFlags flags;

private:
    State& s_;
};

class HouseG final : public core::AdNetworkG {
public:
    explicit HouseG(State& s) : s_(s) {}

    void Initialize(std::function<void(const core::GInitStatus&)> done) override {
        // `done` is called on the worker thread, with `initialised` already set. The delay is read
        // now, so a later settings change does not move this answer.
        s_.worker.At(s_.Now() + s_.settings.g.initDelay, kInitTag, [this, done = std::move(done)] {
            initialised = true;
            done(core::GInitStatus{"house network G is ready"});
        });
    }
    void RunOnMainThread(std::function<void()> action) override { s_.Post(std::move(action)); }
    std::shared_ptr<core::GInterstitialAd> CreateInterstitialAd(const std::string&) override {
        auto ad = std::make_shared<HouseGInterstitial>(s_);
        // The pointer leads to the flags but shares ownership of the whole advert, so the weak
        // pointer kept in the list expires exactly when the advert goes.
        Keep(AdKind::interstitial, std::shared_ptr<GAdFlags>(ad, &ad->flags));
        return ad;
    }
    std::shared_ptr<core::GRewardedAd> CreateRewardedAd(const std::string&) override {
        auto ad = std::make_shared<HouseGRewarded>(s_);
        Keep(AdKind::rewarded, std::shared_ptr<GAdFlags>(ad, &ad->flags));
        return ad;
    }

    bool Loaded(AdKind kind) const {
        const auto& list = ads_[Tag(kind)];
        return std::any_of(list.begin(), list.end(), [](const std::weak_ptr<GAdFlags>& w) {
            const auto f = w.lock();
            return f && f->loaded && !f->destroyed;
        });
    }
    // The house adverts were switched off: no advert is held any more.
    void DropAll() {
        // Clears only what is loaded now. Loads still waiting stay with the worker and look at
        // `enabled` when they fall due.
        for (auto& list : ads_) {
            for (const auto& w : list) {
                if (const auto f = w.lock()) f->loaded = false;
            }
        }
    }

    std::atomic<bool> initialised{false};

private:
    void Keep(AdKind kind, std::shared_ptr<GAdFlags> flags) {
        auto& list = ads_[Tag(kind)];
        // Entries of adverts that are gone are cleared at each creation, so the list does not grow
        // with every advert ever made.
        std::erase_if(list, [](const std::weak_ptr<GAdFlags>& w) { return w.expired(); });
        list.push_back(flags);
    }

    State& s_;
    std::vector<std::weak_ptr<GAdFlags>> ads_[2];  // the adverts made so far that still exist
};

// ---- network I: answers on the main loop ----

class HouseI final : public core::AdNetworkI {
public:
    explicit HouseI(State& s) : s_(s) {}

    void Init(const std::string&, const std::vector<core::IAdUnit>& units) override {
        initialised = true;
        // Rewarded videos are never asked for by a load call: once started with this unit, the
        // network offers them by itself, the first after one loadDelay.
        if (std::find(units.begin(), units.end(), core::IAdUnit::RewardedVideo) != units.end()) {
            offersRewarded_ = true;
            OfferRewarded(s_.settings.i.rewarded.loadDelay);
        }
    }

    void LoadInterstitial() override {
        ++s_.counts[kI][Tag(AdKind::interstitial)].loadsAsked;
        const HouseAdBehaviour& b = s_.settings.i.interstitial;
        // A network not started or switched off answers at the next posting point, while a load
        // set to fail takes its full loadDelay, as a successful one would.
        if (!initialised) return LoadFailed(0.0, core::IError{510, "Network I has not been started"});
        if (!s_.enabled) return LoadFailed(0.0, core::IError{509, "No ads to show"});
        if (!b.loadOk) return LoadFailed(b.loadDelay, core::IError{509, "No ads to show"});
        s_.Later(kI, Tag(AdKind::interstitial), b.loadDelay, [this] {
            // The adverts may have been switched off while this load was under way, and it must
            // then not leave an interstitial ready.
            if (!s_.enabled) {
                events.interstitialAdLoadFailed.Raise(core::IError{509, "No ads to show"});
                return;
            }
            ready = true;
            events.interstitialAdReady.Raise();
        });
    }
    bool IsInterstitialReady() const override { return ready; }

    void ShowInterstitial() override {
        const AdKind kind = AdKind::interstitial;
        ++s_.counts[kI][Tag(kind)].showsAsked;
        // A delay of 0 still goes through the timeline, so the failure event comes from the main
        // loop's queue and not from inside ShowInterstitial.
        auto fail = [this](int code, std::string what) {
            s_.Later(kI, Tag(AdKind::interstitial), 0.0, [this, e = core::IError{code, std::move(what)}] {
                events.interstitialAdShowFailed.Raise(e);
            });
        };
        if (!ready) return fail(509, "No interstitial is ready");
        if (s_.OnScreen()) return fail(520, "Another advert is on screen");
        // Cleared before the outcome is looked at, so a show set to fail also uses up the
        // interstitial, while a refusal for a busy screen keeps it.
        ready = false;
        const HouseAdBehaviour& b = s_.settings.i.interstitial;
        if (b.show == AdShowOutcome::fail) return fail(520, "The advert could not be played");
        State::Shown& shown = s_.Begin('I', kind, b);
        // One job raises all three, so that they arrive together and in this order.
        s_.Later(kI, Tag(kind), 0.0, [this] {
            events.interstitialAdOpened.Raise();
            events.interstitialAdShowSucceeded.Raise();
            events.impressionSuccess.Raise(Impression("interstitial", "DefaultInterstitial"));
        });
        const std::uint64_t end = s_.LaterAt(kI, Tag(kind), shown.end, [this] { events.interstitialAdClosed.Raise(); });
        // The planned close is cancelled first, so interstitialAdClosed comes once for a show,
        // either early or at its end.
        shown.closeEarly = [this, end] {
            s_.CancelLater(end);
            s_.Later(kI, Tag(AdKind::interstitial), 0.0, [this] { events.interstitialAdClosed.Raise(); });
        };
        shown.clicked = [this] {
            s_.Later(kI, Tag(AdKind::interstitial), 0.0, [this] { events.interstitialAdClicked.Raise(); });
        };
    }

    bool IsRewardedVideoAvailable() const override { return available; }

    void ShowRewardedVideo() override {
        const AdKind kind = AdKind::rewarded;
        ++s_.counts[kI][Tag(kind)].showsAsked;
        auto fail = [this](int code, std::string what) {
            s_.Later(kI, Tag(AdKind::rewarded), 0.0, [this, e = core::IError{code, std::move(what)}] {
                events.rewardedVideoAdShowFailed.Raise(e);
            });
        };
        if (!available) return fail(509, "No rewarded video is available");
        if (s_.OnScreen()) return fail(520, "Another advert is on screen");
        // The video is used up from here, even if the show then fails. This also queues the
        // availability change to false ahead of the show's own events.
        Withdraw();
        const HouseAdBehaviour& b = s_.settings.i.rewarded;
        if (b.show == AdShowOutcome::fail) {
            fail(520, "The advert could not be played");
        } else {
            State::Shown& shown = s_.Begin('I', kind, b);
            const int tag = Tag(kind);
            s_.Later(kI, tag, 0.0, [this] {
                events.rewardedVideoAdOpened.Raise();
                events.rewardedVideoAdStarted.Raise();
                events.impressionSuccess.Raise(Impression("rewarded_video", kPlacement.placementName));
            });
            std::vector<std::uint64_t> ends;
            if (b.show == AdShowOutcome::complete) {
                // The order of these calls settles ties. With an end at 50 and no rewardDelay the
                // events are ended, rewarded, closed; with a rewardDelay of 1, ended and closed
                // come at 50 and rewarded at 51. Without the complete outcome only the close is
                // planned.
                ends.push_back(s_.LaterAt(kI, tag, shown.end, [this] { events.rewardedVideoAdEnded.Raise(); }));
                ends.push_back(s_.LaterAt(kI, tag, shown.end + b.rewardDelay,
                                          [this] { events.rewardedVideoAdRewarded.Raise(kPlacement); }));
            }
            ends.push_back(s_.LaterAt(kI, tag, shown.end, [this] { events.rewardedVideoAdClosed.Raise(); }));
            shown.closeEarly = [this, ends] {
                // Takes back the ended and rewarded events along with the planned close, so a
                // video cut short gives no reward.
                for (std::uint64_t id : ends) s_.CancelLater(id);
                s_.Later(kI, Tag(AdKind::rewarded), 0.0, [this] { events.rewardedVideoAdClosed.Raise(); });
            };
            shown.clicked = [this] {
                s_.Later(kI, Tag(AdKind::rewarded), 0.0, [this] { events.rewardedVideoAdClicked.Raise(kPlacement); });
            };
        }
        // The network has the next video ready a load's time after this one.
        if (offersRewarded_) OfferRewarded((s_.shown && s_.OnScreen() ? s_.shown->end - s_.Now() : 0.0) + b.loadDelay);
    }

    // A rewarded video becomes available `delay` seconds from now, if the network offers them.
    void OfferRewarded(double delay) {
        // At most one offer is pending or standing at a time, so repeated calls change nothing.
        // After a show of 30 seconds with a loadDelay of 2, ShowRewardedVideo passes 32; closing
        // that card early does not bring the offer forward.
        if (!initialised || !offersRewarded_ || available || offering_ || !s_.enabled || !s_.settings.iRewardedAvailable) {
            return;
        }
        offering_ = s_.Later(kI, Tag(AdKind::rewarded), delay, [this] {
            // Cleared before the checks, so that an offer refused here does not block later ones.
            // The conditions are tested again because the settings may have changed during the
            // delay.
            offering_ = 0;
            if (available || !s_.enabled || !s_.settings.iRewardedAvailable) return;
            available = true;
            events.rewardedVideoAvailabilityChanged.Raise(true);
        });
    }
    // The video on offer is gone (shown, or the network stopped offering).
    void Withdraw() {
        // A pending offer is cancelled silently. The change to false is announced only when a
        // video was really on offer, so listeners hear no false without a true before it.
        if (offering_) s_.CancelLater(std::exchange(offering_, 0));
        if (!available) return;
        available = false;
        s_.Later(kI, Tag(AdKind::rewarded), 0.0, [this] { events.rewardedVideoAvailabilityChanged.Raise(false); });
    }
    void DropAll() {
        Withdraw();
        ready = false;
    }

    bool initialised = false;
    bool ready = false;      // an interstitial is loaded
    bool available = false;  // a rewarded video is on offer

private:
    inline static const core::IPlacement kPlacement{"DefaultRewardedVideo", "Coins", 100};

    void LoadFailed(double delay, core::IError error) {
        s_.Later(kI, Tag(AdKind::interstitial), delay,
                 [this, error = std::move(error)] { events.interstitialAdLoadFailed.Raise(error); });
    }

    core::IImpressionData Impression(const std::string& unit, const std::string& placement) {
        // Counted up before use, so the first id is house-1, and the text and the JSON of one
        // impression carry the same number.
        ++impressions_;
        const nlohmann::json raw = {{"auctionId", "house-" + std::to_string(impressions_)},
                                    {"adUnit", unit},
                                    {"adNetwork", "house"},
                                    {"placement", placement},
                                    {"revenue", 0.0}};
        return {"auctionId: house-" + std::to_string(impressions_) + ", adUnit: " + unit + ", adNetwork: house, placement: " +
                    placement + ", revenue: 0",
                raw.dump()};
    }

    State& s_;
    bool offersRewarded_ = false;
    std::uint64_t offering_ = 0;  // the pending offer of a rewarded video
    int impressions_ = 0;
};

// ---- network U: answers on the main loop ----

class HouseU final : public core::AdNetworkU {
public:
    // Inspect names these by position in kStarts, so keep both in the same order.
    enum class Start : std::uint8_t { none, pending, ok, failed };

    explicit HouseU(State& s) : s_(s) {}

    void Initialize(const std::string&, bool, std::weak_ptr<core::UInitializationListener> listener) override {
        // A second start-up after a good one leaves the state at ok until its answer comes, so
        // loads and shows go on working meanwhile.
        if (start != Start::ok) start = Start::pending;
        s_.Later(kU, kInitTag, s_.settings.u.initDelay, [this, ok = s_.settings.u.initOk, listener] {
            // Set before the listener is told, so a Load made from inside OnInitializationComplete
            // goes straight to StartLoad and is not held.
            start = ok ? Start::ok : Start::failed;
            if (const auto l = listener.lock()) {
                if (ok) l->OnInitializationComplete();
                else l->OnInitializationFailed(core::UInitError::InternalError, "the house network was set to fail its start-up");
            }
            // Loads asked for while it was starting go ahead now, or fail with it.
            for (Held& h : std::exchange(held_, {})) {
                // The held list was emptied as the loop began, so each load goes ahead once. Its
                // loadDelay counts from now, not from when it was asked for.
                if (ok) StartLoad(h.unit, h.kind, std::move(h.listener));
                else LoadFailed(h.unit, h.kind, 0.0, core::ULoadError::InitializeFailed, "Network U did not start", h.listener);
            }
        });
    }

    void Load(const std::string& unitId, std::weak_ptr<core::ULoadListener> listener) override {
        const auto kind = KindOf(unitId);
        if (!kind) {
            return LoadFailed(unitId, std::nullopt, 0.0, core::ULoadError::InvalidArgument,
                              "No ad unit named " + unitId, std::move(listener));
        }
        // Requests for unknown units have returned above and are not counted; their answers carry
        // kNoKindTag and so stay out of the dump's waiting figures too.
        ++s_.counts[kU][Tag(*kind)].loadsAsked;
        switch (start) {
            case Start::pending: held_.push_back({unitId, *kind, std::move(listener)}); return;
            case Start::none:
            case Start::failed:
                return LoadFailed(unitId, kind, 0.0, core::ULoadError::InitializeFailed, "Network U has not started",
                                  std::move(listener));
            case Start::ok: return StartLoad(unitId, *kind, std::move(listener));
        }
    }

    void Show(const std::string& unitId, std::weak_ptr<core::UShowListener> listener) override {
        const auto kind = KindOf(unitId);
        const int tag = kind ? Tag(*kind) : kNoKindTag;
        // Captures by reference because it is called only within Show; the job it plans runs later
        // and therefore takes copies.
        auto fail = [&](core::UShowError error, const std::string& message) {
            s_.Later(kU, tag, 0.0, [unitId, listener, error, message] {
                if (const auto l = listener.lock()) l->OnShowFailure(unitId, error, message);
            });
        };
        if (!kind) return fail(core::UShowError::InvalidArgument, "No ad unit named " + unitId);
        ++s_.counts[kU][tag].showsAsked;
        if (start != Start::ok) return fail(core::UShowError::NotInitialized, "Network U has not started");
        // Looking up a unit that never loaded adds an entry set to false, which Loaded reads as
        // not loaded.
        if (!loaded_[unitId]) return fail(core::UShowError::NotReady, "The ad unit " + unitId + " has no advert loaded");
        if (s_.OnScreen()) return fail(core::UShowError::AlreadyShowing, "Another advert is on screen");
        // Used up before the outcome is looked at, so a show set to fail needs a fresh load as
        // well.
        loaded_[unitId] = false;
        const HouseAdBehaviour& b = s_.settings.u[*kind];
        if (b.show == AdShowOutcome::fail) return fail(core::UShowError::VideoPlayerError, "The advert could not be played");
        State::Shown& shown = s_.Begin('U', *kind, b);
        s_.Later(kU, tag, 0.0, [unitId, listener] {
            if (const auto l = listener.lock()) l->OnShowStart(unitId);
        });
        // Every outcome that gets this far ends in one OnShowComplete. Skip and undetermined
        // change its state, while otherUnit keeps Completed but names a different unit.
        core::UShowCompletionState state = core::UShowCompletionState::Completed;
        std::string reported = unitId;
        if (b.show == AdShowOutcome::skip) state = core::UShowCompletionState::Skipped;
        if (b.show == AdShowOutcome::undetermined) state = core::UShowCompletionState::Unknown;
        if (b.show == AdShowOutcome::otherUnit) reported = OtherUnit(*kind);
        // A rewarded show has no reward event of its own, so rewardDelay puts off the completion
        // itself: with an end at 30 and a delay of 0.5 the card is gone at 30 and the completion
        // is due at 30.5.
        const double due = shown.end + (*kind == AdKind::rewarded ? b.rewardDelay : 0.0);
        const std::uint64_t end = s_.LaterAt(kU, tag, due, Complete(reported, state, listener));
        // Closed early: the show ends skipped.
        shown.closeEarly = [this, end, tag, unitId, listener] {
            // Without this the planned completion would follow the skipped one, and the show would
            // end twice.
            s_.CancelLater(end);
            s_.Later(kU, tag, 0.0, Complete(unitId, core::UShowCompletionState::Skipped, listener));
        };
        shown.clicked = [this, tag, unitId, listener] {
            s_.Later(kU, tag, 0.0, [unitId, listener] {
                if (const auto l = listener.lock()) l->OnShowClick(unitId);
            });
        };
    }

    bool Loaded(AdKind kind) const {
        const auto& units = kind == AdKind::rewarded ? s_.settings.uRewardedUnits : s_.settings.uInterstitialUnits;
        return std::any_of(units.begin(), units.end(), [this](const std::string& u) {
            const auto it = loaded_.find(u);
            return it != loaded_.end() && it->second;
        });
    }
    // Only finished loads are forgotten; those held or under way check `enabled` when their turn
    // comes.
    void DropAll() { loaded_.clear(); }

    Start start = Start::none;

private:
    struct Held {
        std::string unit;
        AdKind kind;
        std::weak_ptr<core::ULoadListener> listener;
    };

    std::optional<AdKind> KindOf(const std::string& unit) const {
        const auto& r = s_.settings.uRewardedUnits;
        const auto& i = s_.settings.uInterstitialUnits;
        // Rewarded is looked up first, so a unit named in both lists counts as rewarded.
        if (std::find(r.begin(), r.end(), unit) != r.end()) return AdKind::rewarded;
        if (std::find(i.begin(), i.end(), unit) != i.end()) return AdKind::interstitial;
        return std::nullopt;
    }

    // A unit of the other kind: the completion then belongs to no unit of the asking adapter.
    std::string OtherUnit(AdKind kind) const {
        const auto& other = kind == AdKind::rewarded ? s_.settings.uInterstitialUnits : s_.settings.uRewardedUnits;
        // With no unit of the other kind set up, a fixed name stands in for one.
        return other.empty() ? "OtherUnit" : other.front();
    }

    static std::function<void()> Complete(std::string unit, core::UShowCompletionState state,
                                          std::weak_ptr<core::UShowListener> listener) {
        // The listener is held weakly, so the answer is dropped quietly if its owner has gone by
        // the time the show ends.
        return [unit = std::move(unit), state, listener = std::move(listener)] {
            if (const auto l = listener.lock()) l->OnShowComplete(unit, state);
        };
    }

    void StartLoad(const std::string& unit, AdKind kind, std::weak_ptr<core::ULoadListener> listener) {
        const HouseAdBehaviour& b = s_.settings.u[kind];
        if (!s_.enabled) return LoadFailed(unit, kind, 0.0, core::ULoadError::NoFill, "No fill", std::move(listener));
        if (!b.loadOk) return LoadFailed(unit, kind, b.loadDelay, core::ULoadError::NoFill, "No fill", std::move(listener));
        s_.Later(kU, Tag(kind), b.loadDelay, [this, unit, listener = std::move(listener)] {
            const auto l = listener.lock();
            if (!s_.enabled) {
                if (l) l->OnAdFailedToLoad(unit, core::ULoadError::NoFill, "No fill");
                return;
            }
            // Marked as loaded even when the listener is gone, since the advert belongs to the
            // unit and a later Show may bring another listener.
            loaded_[unit] = true;
            if (l) l->OnAdLoaded(unit);
        });
    }

    void LoadFailed(const std::string& unit, std::optional<AdKind> kind, double delay, core::ULoadError error,
                    std::string message, std::weak_ptr<core::ULoadListener> listener) {
        s_.Later(kU, kind ? Tag(*kind) : kNoKindTag, delay,
                 [unit, error, message = std::move(message), listener = std::move(listener)] {
                     if (const auto l = listener.lock()) l->OnAdFailedToLoad(unit, error, message);
                 });
    }

    State& s_;
    std::map<std::string, bool> loaded_;
    std::vector<Held> held_;
};

// These casts hold because the HouseAds constructor is what fills g, i and u, and with exactly
// these classes.
HouseG& GOf(State& s) { return static_cast<HouseG&>(*s.g); }
HouseI& IOf(State& s) { return static_cast<HouseI&>(*s.i); }
HouseU& UOf(State& s) { return static_cast<HouseU&>(*s.u); }
const HouseG& GOf(const State& s) { return static_cast<const HouseG&>(*s.g); }
const HouseI& IOf(const State& s) { return static_cast<const HouseI&>(*s.i); }
const HouseU& UOf(const State& s) { return static_cast<const HouseU&>(*s.u); }

}  // namespace

// ---- HouseAds ----

HouseAds::HouseAds(HouseAdSettings settings, HouseAdWorker::Pace pace)
    : state_(std::make_unique<State>(std::move(settings), pace)) {
    // The networks keep a reference to State, so they are made once it exists; it lives on the
    // heap and its address stays the same. The set holds plain pointers to them and a callback on
    // this object, so it must not be used after HouseAds is gone.
    State& s = *state_;
    s.g = std::make_unique<HouseG>(s);
    s.i = std::make_unique<HouseI>(s);
    s.u = std::make_unique<HouseU>(s);
    s.set = core::AdNetworkSet{s.g.get(), s.i.get(), s.u.get(), [this] { return showing(); }};
}

HouseAds::~HouseAds() = default;

void HouseAds::Attach(core::Engine& engine) {
    // Gives the networks their clock and queue, so it has to come before the first HandOver that
    // has jobs to post.
    state_->engine = &engine;
    state_->queue = engine.postQueue();
}

const core::AdNetworkSet& HouseAds::networks() const { return state_->set; }
const HouseAdSettings& HouseAds::settings() const { return state_->settings; }

void HouseAds::HandOver() {
    State& s = *state_;
    const double now = s.Now();
    s.worker.Reach(now);
    std::vector<State::MainJob> due;
    for (auto it = s.mainJobs.begin(); it != s.mainJobs.end();) {
        if (it->due <= now + kTolerance) {
            due.push_back(std::move(*it));
            it = s.mainJobs.erase(it);
        } else {
            ++it;
        }
    }
    // The list is in asking order, not due order: an answer asked for first but due at 5 must
    // follow one due at 4. Equal times fall back to seq, which keeps such runs as ended, rewarded,
    // closed intact.
    std::sort(due.begin(), due.end(), [](const State::MainJob& a, const State::MainJob& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // The jobs left mainJobs before being posted, so an answer that plans another adds it to the
    // list for a later HandOver.
    for (State::MainJob& job : due) s.Post(std::move(job.run));
}

std::optional<HouseAds::Card> HouseAds::card() const {
    const State& s = *state_;
    if (!s.OnScreen()) return std::nullopt;
    Card c;
    c.network = s.shown->network;
    c.kind = s.shown->kind;
    c.elapsed = s.Now() - s.shown->start;
    c.length = s.shown->end - s.shown->start;
    c.closable = s.Closable();
    // Without creatives the card keeps its default one.
    if (!s.settings.creatives.empty()) c.creative = s.settings.creatives[s.shown->creative];
    return c;
}

HouseAds::CardLayout HouseAds::LayoutCard(core::Vec2 screen) {
    // The smaller ratio to 1280 by 720 sets the scale, so fixed sizes fit in both directions: 1920
    // by 1080 gives 1.5, and 2560 by 720 gives 1, not 2.
    const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    CardLayout l;
    const float m = 16.0f * k;
    l.panel = {m, m, screen.x - 2.0f * m, screen.y - 2.0f * m};
    const core::Rect& p = l.panel;
    const float corner = 22.0f * k;
    l.countdown = {p.x + corner, p.y + corner, 84.0f * k, 84.0f * k};
    l.close = {p.x + p.w - corner - 72.0f * k, p.y + corner, 72.0f * k, 72.0f * k};
    // The skin's stage on the left half, the title and the offer on the right.
    const float stage = std::min(p.w * 0.46f, p.h * 0.78f);
    // Centred at 27% of the panel's width. At 1280 by 720 the panel is 1248 by 688, so the stage
    // is the smaller of 574.08 and 536.64, here limited by the height.
    l.art = {p.x + p.w * 0.27f - stage * 0.5f, p.y + (p.h - stage) * 0.5f, stage, stage};
    const float right = p.x + p.w * 0.73f;
    const float logoW = std::min(440.0f * k, p.w * 0.44f);
    l.logo = {right - logoW * 0.5f, p.y + p.h * 0.14f, logoW, logoW * 0.5f};
    l.headline = {right - logoW * 0.5f, l.logo.y + l.logo.h + 18.0f * k, logoW, 96.0f * k};
    const float bw = 300.0f * k, bh = 84.0f * k;
    // Logo, headline and button are stacked, each placed from the one above. At 1280 by 720 the
    // logo ends at 332.32, the headline at 446.32 and the button at 560.32, above the progress bar
    // at 658.
    l.action = {right - bw * 0.5f, l.headline.y + l.headline.h + 30.0f * k, bw, bh};
    l.progress = {p.x + 64.0f * k, p.y + p.h - 46.0f * k, p.w - 128.0f * k, 16.0f * k};
    return l;
}

namespace {

int CardPart(const HouseAds::CardLayout& l, core::Vec2 at, bool closable) {
    // Until the card may be closed, its close area counts as any other spot on the card.
    if (closable && l.close.Contains(at)) return kClose;
    if (l.action.Contains(at)) return kAction;
    return kElsewhere;
}

}  // namespace

bool HouseAds::CardPointer(Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen) {
    State& s = *state_;
    // Found before the switch, and adding to the vector may invalidate it, so the Down case must
    // not use it after push_back.
    const auto taken = std::find(s.cardPointers.begin(), s.cardPointers.end(), pointer);
    const bool up = showing();
    switch (kind) {
        case Pointer::Down:
            if (!up) return false;
            if (taken == s.cardPointers.end()) s.cardPointers.push_back(pointer);
            // Only the first finger picks a button. Later ones are still recorded, so that their
            // moves and releases stay with the card.
            if (s.pressedPart == kNowhere) {
                s.pressedPart = CardPart(LayoutCard(screen), at, s.Closable());
                s.pressedPointer = pointer;
            }
            return true;
        case Pointer::Move:
            // The game runs no frame meanwhile: its own presses wait for their release.
            return up || taken != s.cardPointers.end();
        case Pointer::Up: {
            // A press the game took before the card came up ends in the game, so it is not left held.
            if (taken == s.cardPointers.end()) return false;
            s.cardPointers.erase(taken);
            // The release of another finger ends its own press but leaves the button press under
            // way.
            if (pointer != s.pressedPointer) return true;
            const int pressed = std::exchange(s.pressedPart, kNowhere);
            // A button acts only if press and release fall on the same part while the card is up.
            // A press on the close area before it may be used was stored as kElsewhere, so it does
            // nothing even if closing is allowed by the release.
            if (!up || pressed <= kElsewhere || CardPart(LayoutCard(screen), at, s.Closable()) != pressed) return true;
            if (pressed == kClose) {
                // Marked closed before the network is told, so OnScreen is already false. Taking
                // closeEarly out as it is called makes it run once at most.
                s.shown->closed = true;
                if (auto early = std::exchange(s.shown->closeEarly, {})) early();
            } else if (s.shown->clicked) {
                s.shown->clicked();
            }
            return true;
        }
    }
    return false;
}

bool HouseAds::PressClose(core::Vec2 screen) {
    // False means that the card is not up or not closable yet, and no press was sent.
    if (!state_->Closable()) return false;
    const core::Rect c = LayoutCard(screen).close;
    const core::Vec2 centre{c.x + c.w * 0.5f, c.y + c.h * 0.5f};
    // Goes through the same path as a player's finger, so the script meets the same layout and
    // rules.
    CardPointer(Pointer::Down, kScriptPointer, centre, screen);
    CardPointer(Pointer::Up, kScriptPointer, centre, screen);
    return true;
}

bool HouseAds::CardBack() {
    State& s = *state_;
    if (!s.OnScreen()) return false;
    if (s.Closable()) {
        s.shown->closed = true;
        if (auto early = std::exchange(s.shown->closeEarly, {})) early();
    }
    // The key is taken even while the card can't be closed yet, so it does not reach the game
    // behind it.
    return true;
}

// ---- the script's settings ----

std::string HouseAds::Configure(const std::vector<std::string>& words) {
    State& s = *state_;
    AdsLineFollowUp then = AdsLineFollowUp::none;
    // On a bad line the settings are unchanged, so neither `enabled` nor the networks are touched.
    if (std::string bad = EditHouseAdSettings(s.settings, words, then); !bad.empty()) return bad;
    // Must come before the follow-up: OfferRewarded refuses while this still says off, and loads
    // falling due check it.
    s.enabled = s.settings.enabled;
    switch (then) {
        case AdsLineFollowUp::none: break;
        case AdsLineFollowUp::dropAll:
            GOf(s).DropAll();
            IOf(s).DropAll();
            UOf(s).DropAll();
            break;
        // The offer takes a full loadDelay, like the first one after start-up.
        case AdsLineFollowUp::offerIRewarded: IOf(s).OfferRewarded(s.settings.i.rewarded.loadDelay); break;
        case AdsLineFollowUp::withdrawIRewarded: IOf(s).Withdraw(); break;
    }
    return {};
}

// ---- the dump ----

nlohmann::json HouseAds::Inspect() const {
    const State& s = *state_;
    nlohmann::json out;
    out["house"] = s.settings.enabled;
    if (const auto c = card()) {
        // Made a string because a bare char would become a number in the JSON.
        out["showing"] = {{"network", std::string(1, c->network)},
                          {"kind", KindName(c->kind)},
                          {"secondsLeft", c->length - c->elapsed},
                          {"closable", c->closable}};
    } else {
        out["showing"] = nullptr;
    }
    const auto kinds = [&](int network, auto loaded, auto waiting) {
        nlohmann::json n;
        for (AdKind kind : {AdKind::rewarded, AdKind::interstitial}) {
            const State::Counts& c = s.counts[network][Tag(kind)];
            n[KindName(kind)] = {{"loaded", loaded(kind)},
                                 {"loadsAsked", c.loadsAsked},
                                 {"showsAsked", c.showsAsked},
                                 {"shows", c.shows},
                                 {"waiting", waiting(kind)}};
        }
        return n;
    };
    out["G"] = kinds(
        kG, [&](AdKind k) { return GOf(s).Loaded(k); }, [&](AdKind k) { return s.worker.Waiting(Tag(k)); });
    out["G"]["initialised"] = GOf(s).initialised.load();
    out["I"] = kinds(
        kI, [&](AdKind k) { return k == AdKind::rewarded ? IOf(s).available : IOf(s).ready; },
        [&](AdKind k) { return s.MainWaiting(kI, Tag(k)); });
    out["I"]["initialised"] = IOf(s).initialised;
    out["U"] = kinds(
        kU, [&](AdKind k) { return UOf(s).Loaded(k); }, [&](AdKind k) { return s.MainWaiting(kU, Tag(k)); });
    // Indexed by HouseU::Start, so its entries follow that enum's order.
    static const char* const kStarts[] = {"none", "pending", "ok", "failed"};
    out["U"]["init"] = kStarts[static_cast<int>(UOf(s).start)];
    return out;
}

}  // namespace platform
