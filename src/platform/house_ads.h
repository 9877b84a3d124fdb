#pragma once
// The desktop's advert networks G, I and U: house adverts of our own. Each loads adverts after a
// set delay of real time, can be set to fail its loads or its shows, and shows an advert as a card
// over the whole window for a set length, after which the advert ends by itself and the network
// answers as a real one would. Network G answers from a worker thread (HouseAdWorker); I and U on
// the main loop. Every answer is handed to the engine's post queue at its posting point.
//
// Nothing here needs a window: the headless runner uses the same networks, and the window draws
// the card that `card()` describes and routes pointer presses to `CardPointer` first.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/ad_networks.h"
#include "core/data_file.h"
#include "core/ui.h"
#include "platform/house_ad_worker.h"

namespace core {
class Engine;
}

namespace platform {

enum class AdKind : std::uint8_t { rewarded, interstitial };
// How a show ends: run to its end, fail to start, end skipped, end in the undetermined state, or
// run to its end reported for another ad unit (the last two: network U only).
enum class AdShowOutcome : std::uint8_t { complete, fail, skip, undetermined, otherUnit };

inline constexpr double kMaxAdvertSeconds = 30.0;

struct HouseAdBehaviour {
    double loadDelay = 1.0;  // real seconds from a load request to its answer
    bool loadOk = true;
    AdShowOutcome show = AdShowOutcome::complete;
    double length = 5.0;      // real seconds on screen, at most kMaxAdvertSeconds
    double closeAfter = -1.0;  // seconds before the card's close button shows; below 0: never
    double rewardDelay = 0.0;  // rewarded: the reward's answer comes this long after the advert ends
};

struct HouseNetworkSettings {
    double initDelay = 0.3;
    bool initOk = true;  // network U's start-up can be set to fail
    HouseAdBehaviour rewarded, interstitial;
    HouseAdBehaviour& operator[](AdKind k) { return k == AdKind::rewarded ? rewarded : interstitial; }
    const HouseAdBehaviour& operator[](AdKind k) const { return k == AdKind::rewarded ? rewarded : interstitial; }
};

// What one house advert shows: a premium skin on one of the grounds, under the game's title.
struct HouseAdCreative {
    int skin = 16;
    int ground = 0;
    std::string headline;
};

struct HouseAdSettings {
    bool enabled = true;  // off: no network ever holds an advert
    HouseNetworkSettings g, i, u;
    bool iRewardedAvailable = true;  // network I's own decision to offer rewarded videos
    // The ad units network U serves, of every platform's build.
    std::vector<std::string> uRewardedUnits, uInterstitialUnits;
    std::vector<HouseAdCreative> creatives;
};

// The "house" section of the advert settings and network U's unit ids from its "U" section;
// throws core::DataError naming the file and the field.
HouseAdSettings ReadHouseAdSettings(const core::DataFile& file);

class HouseAds {
public:
    HouseAds(HouseAdSettings settings, HouseAdWorker::Pace pace);
    // Must go after the engine it was attached to: the engine's queue may hold its answers.
    ~HouseAds();
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // The engine whose real clock the networks follow and whose post queue gets their answers.
    void Attach(core::Engine& engine);
    // The three networks, for core::AdNetworks::Use.
    const core::AdNetworkSet& networks() const;
    // The posting point: network G's worker catches up with the engine's real time, then the
    // answers of I and U that have fallen due are posted, in the order they fell due.
    void HandOver();

    // ---- the advert on screen ----
    struct Card {
        char network = 'G';
        AdKind kind = AdKind::rewarded;
        double elapsed = 0.0;  // real seconds shown so far
        double length = 0.0;
        bool closable = false;  // its close button is up
        HouseAdCreative creative;
    };
    // The advert on screen now, if any: the game is in the background meanwhile.
    std::optional<Card> card() const;
    bool showing() const { return card().has_value(); }

    // Where the card's parts lie on a screen of `screen` pixels.
    struct CardLayout {
        core::Rect panel, art, logo, headline, action, countdown, close, progress;
    };
    static CardLayout LayoutCard(core::Vec2 screen);

    // Pointer events reach the card first, as they do the store's card. While an advert shows every
    // press is the card's; a release over the close button that was pressed on it closes the advert
    // early, and one over its call to action tells the network the advert was clicked. `pointer`
    // tells the mouse (-1 and below) from touches.
    enum class Pointer : std::uint8_t { Down, Move, Up };
    bool CardPointer(Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen);
    // The close button, pressed and released at its centre through the same path; false when no
    // card with a close button is up.
    bool PressClose(core::Vec2 screen);
    // The back key: closes the card when it may be closed. True when a card is up (it takes the key).
    bool CardBack();

    // ---- settings ----
    // A behaviour change from the automation script, the words after `ads`: "off", "G rewarded load
    // fail", "U interstitial load ok 0.5", "U rewarded show skip", "I rewarded available no",
    // "U init fail", "G rewarded reward-delay 8", ... Empty when applied, else what is wrong.
    std::string Configure(const std::vector<std::string>& words);
    const HouseAdSettings& settings() const;

    // The `ads` section of the automation dump.
    nlohmann::json Inspect() const;

    // What the three networks share (house_ads.cpp).
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform
