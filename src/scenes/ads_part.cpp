/*
 * Builds the game objects that carry the ad adapters, using the identifiers in ads.json. The
 * helpers at the top each read one field and report it through DataFile::Fail when its form is
 * wrong. BuildAdsPart reads all fields first and only then creates objects, each in the same
 * order: create, add the component, fill it, place it. BuildAdNetGManager is a separate entry
 * point that needs no data.
 */
#include "scenes/ads_part.h"

#include <algorithm>

#include "ads/ad_net_g.h"
#include "ads/ad_net_i.h"
#include "ads/ad_net_u.h"
#include "scenes/data.h"

namespace scenes {

namespace {

constexpr const char* kFile = "ads.json";

// The empty check is needed because std::all_of is true for an empty range, which would let a
// blank identifier through.
bool All(const std::string& s, bool (*ok)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), ok); }

// An ad unit id as a network issues it: printable, no spaces.
std::string UnitId(const DataFile& data, const std::string& field) {
    const std::string id = data.String(field);
    // The two bounds also refuse bytes above 127 whether char is signed or not: as negative values
    // they fail the first test, as large ones the second. A 128-character id passes, one of 129
    // does not.
    if (id.size() > 128 || !All(id, [](char c) { return c > ' ' && c < 127; })) {
        data.Fail(field, "expected an ad unit id: 1 to 128 printable characters without spaces");
    }
    return id;
}

std::string AppKey(const DataFile& data, const std::string& field) {
    const std::string key = data.String(field);
    // The length must be exactly 9 and capitals are refused, so "12ab34cd5" passes while
    // "12AB34CD5" and "12ab34cd" do not.
    if (key.size() != 9 || !All(key, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
        data.Fail(field, "expected 9 lowercase hexadecimal characters, found \"" + key + "\"");
    }
    return key;
}

// The id stays text although it is all digits, so leading zeros survive and 20 digits need not fit
// an integer type.
std::string GameId(const DataFile& data, const std::string& field) {
    const std::string id = data.String(field);
    if (id.size() > 20 || !All(id, [](char c) { return c >= '0' && c <= '9'; })) {
        data.Fail(field, "expected a game id of 1 to 20 digits, found \"" + id + "\"");
    }
    return id;
}

// Stricter than UnitId: at most 64 characters from a short set. "unit/1" would pass there but is
// refused here because of the slash.
std::string UUnitId(const DataFile& data, const std::string& field) {
    const std::string id = data.String(field);
    const auto ok = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    };
    if (id.size() > 64 || !All(id, ok)) data.Fail(field, "expected an ad unit id of letters, digits, _, - and .");
    return id;
}

}  // namespace

void BuildAdNetGManager(core::Engine& engine) {
    core::GameObject& o = engine.Create("AdNetGManager");
    o.AddComponent<AdNetGManager>();
    engine.Place(o);
}

void BuildAdsPart(core::Engine& engine) {
    // Used only inside this function; the adapters receive copies of the strings or the strings
    // themselves, never the DataFile.
    const DataFile data = LoadData(kFile);
    // Every identifier is checked before any adapter exists, so a bad file starts nothing.
    const std::string gInterstitial = UnitId(data, "G.interstitialUnitId");
    const std::string gRewarded = UnitId(data, "G.rewardedUnitId");
    const std::string iAndroid = AppKey(data, "I.androidAppKey");
    const std::string iIos = AppKey(data, "I.iosAppKey");
    const std::string uAndroid = GameId(data, "U.androidGameId");
    const std::string uIos = GameId(data, "U.iosGameId");
    const bool uTest = data.Bool("U.testMode");
    const std::string uInterstitialAndroid = UUnitId(data, "U.androidInterstitialUnitId");
    const std::string uInterstitialIos = UUnitId(data, "U.iosInterstitialUnitId");
    const std::string uRewardedAndroid = UUnitId(data, "U.androidRewardedUnitId");
    const std::string uRewardedIos = UUnitId(data, "U.iosRewardedUnitId");

    // The initializer first, so network U is starting when the U adapters ask for their loads.
    core::GameObject& init = engine.Create("AdsInitializer");
    // Has to be a reference: plain auto would fill in a copy and leave the placed component
    // without its ids.
    auto& initializer = init.AddComponent<AdsInitializer>();
    initializer._androidGameId = uAndroid;
    initializer._iOSGameId = uIos;
    initializer._testMode = uTest;
    // Place comes after the fields are set, here and in the blocks below, so anything it starts
    // finds them filled.
    engine.Place(init);

    // Each game event is wired to the handler of the same role on the same object.
    core::GameObject& gi = engine.Create("AdNetGInterstitial");
    auto& interstitial = gi.AddComponent<AdNetGInterstitial>();
    interstitial.adUnitId = gInterstitial;
    // The lambdas capture the component itself, not the local name, so they stay valid after this
    // function returns. The events belong to that same component, which therefore must not move in
    // memory while they can fire.
    interstitial.OnAdLoadedEvent.Add([&interstitial] { interstitial.HandleOnAdLoaded(); });
    interstitial.OnAdFailedToLoadEvent.Add([&interstitial] { interstitial.HandleOnAdFailedToLoad(); });
    interstitial.OnAdOpeningEvent.Add([&interstitial] { interstitial.HandleOnAdOpened(); });
    interstitial.OnAdFailedToShowEvent.Add([&interstitial] { interstitial.HandleOnAdFailedToShow(); });
    interstitial.OnAdClosedEvent.Add([&interstitial] { interstitial.HandleOnAdClosed(); });
    engine.Place(gi);

    core::GameObject& gr = engine.Create("AdNetGRewarded");
    auto& rewarded = gr.AddComponent<AdNetGRewarded>();
    rewarded.adUnitId = gRewarded;
    rewarded.OnAdLoadedEvent.Add([&rewarded] { rewarded.HandleOnAdLoaded(); });
    rewarded.OnAdFailedToLoadEvent.Add([&rewarded] { rewarded.HandleOnAdFailedToLoad(); });
    rewarded.OnAdOpeningEvent.Add([&rewarded] { rewarded.HandleOnAdOpened(); });
    rewarded.OnAdFailedToShowEvent.Add([&rewarded] { rewarded.HandleOnAdFailedToShow(); });
    // The reward has an event of its own, apart from closing, so the closing handler is not what
    // the reward is wired to.
    rewarded.OnUserEarnedRewardEvent.Add([&rewarded] { rewarded.HandleUserEarnReward(); });
    rewarded.OnAdClosedEvent.Add([&rewarded] { rewarded.HandleOnAdClosed(); });
    engine.Place(gr);

    core::GameObject& i = engine.Create("AdNetIScript");
    // Takes its keys through the constructor instead of fields. Both are strings, so swapping them
    // would still compile; the Android key goes first.
    i.AddComponent<AdNetIScript>(iAndroid, iIos);
    engine.Place(i);

    core::GameObject& ui = engine.Create("AdNetUInterstitial");
    auto& uInterstitial = ui.AddComponent<AdNetUInterstitial>();
    uInterstitial._androidAdUnitId = uInterstitialAndroid;
    // Spelled _iOsAdUnitId in this component but _iOSAdUnitId in AdNetURewarded, so the two blocks
    // cannot be copied into each other unchanged.
    uInterstitial._iOsAdUnitId = uInterstitialIos;
    engine.Place(ui);

    core::GameObject& ur = engine.Create("AdNetURewarded");
    // The same steps as for the interstitial, with the rewarded ids; each component holds the ids
    // for both platforms, and no platform is chosen here.
    auto& uRewarded = ur.AddComponent<AdNetURewarded>();
    uRewarded._androidAdUnitId = uRewardedAndroid;
    uRewarded._iOSAdUnitId = uRewardedIos;
    engine.Place(ur);
}

}  // namespace scenes
