// The house networks' settings, from both places they come from: the "house" section of
// assets/ads.json (with network U's unit ids), read through the engine's data reader, and the
// automation script's `ads` lines. What a network may be set to is written once, in the rules
// below, and both readers ask them; each says what is wrong in its own way (a file's field, or
// the script's words).

#include "platform/house_ad_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

// ---- what a network may be set to ----

// Seconds from `low` (included unless `lowOpen`) to `high` (included).
struct Span {
    double low, high;
    bool lowOpen = false;
    bool Holds(double s) const { return s >= low && !(lowOpen && s == low) && s <= high; }
};
constexpr Span kDelay{0.0, 600.0};                         // start-up, load and reward delays
constexpr Span kLength{0.0, kMaxAdvertSeconds, true};      // an advert on screen
constexpr Span kCloseAfter{0.0, kMaxAdvertSeconds};        // until its close button shows

// Network I starts at once; only network U's start-up can fail.
bool HasInitDelay(char network) { return network != 'I'; }
bool InitMayFail(char network) { return network == 'U'; }
// Network I offers rewarded videos of its own accord; its availability says whether it does.
bool LoadsOnRequest(char network, AdKind kind) { return !(network == 'I' && kind == AdKind::rewarded); }
bool PaysReward(AdKind kind) { return kind == AdKind::rewarded; }

struct OutcomeWord {
    const char* word;
    AdShowOutcome outcome;
    bool onlyU;
};
constexpr OutcomeWord kOutcomes[] = {{"complete", AdShowOutcome::complete, false},
                                     {"fail", AdShowOutcome::fail, false},
                                     {"skip", AdShowOutcome::skip, false},
                                     {"undetermined", AdShowOutcome::undetermined, true},
                                     {"other-unit", AdShowOutcome::otherUnit, true}};

const OutcomeWord* FindOutcome(const std::string& word) {
    for (const OutcomeWord& o : kOutcomes) {
        if (word == o.word) return &o;
    }
    return nullptr;
}
bool Reports(char network, const OutcomeWord& o) { return !o.onlyU || network == 'U'; }

std::vector<std::string> OutcomeWords(char network) {
    std::vector<std::string> words;
    for (const OutcomeWord& o : kOutcomes) {
        if (Reports(network, o)) words.emplace_back(o.word);
    }
    return words;
}

// ---- the file ----

double Seconds(const core::DataFile& f, const std::string& path, Span span) {
    const double s = f.Real(path, span.low, span.high);
    if (!span.Holds(s)) f.Fail(path, "must be above 0");
    return s;
}

HouseAdBehaviour ReadBehaviour(const core::DataFile& f, const std::string& at, char network, AdKind kind) {
    HouseAdBehaviour b;
    b.loadDelay = Seconds(f, at + ".loadDelay", kDelay);
    if (LoadsOnRequest(network, kind)) b.loadOk = f.Word(at + ".load", {"ok", "fail"}) == "ok";
    b.show = FindOutcome(f.Word(at + ".show", OutcomeWords(network)))->outcome;
    b.length = Seconds(f, at + ".length", kLength);
    b.closeAfter = f.Value(at + ".closeAfter").is_null() ? -1.0 : Seconds(f, at + ".closeAfter", kCloseAfter);
    if (f.Has(at + ".rewardDelay")) {
        if (!PaysReward(kind)) f.Fail(at + ".rewardDelay", "only a rewarded advert pays a reward");
        b.rewardDelay = Seconds(f, at + ".rewardDelay", kDelay);
    }
    return b;
}

HouseNetworkSettings ReadNetwork(const core::DataFile& f, char network) {
    const std::string at = std::string("house.") + network;
    HouseNetworkSettings n;
    if (HasInitDelay(network)) n.initDelay = Seconds(f, at + ".initDelay", kDelay);
    if (InitMayFail(network)) n.initOk = f.Word(at + ".init", {"ok", "fail"}) == "ok";
    n.rewarded = ReadBehaviour(f, at + ".rewarded", network, AdKind::rewarded);
    n.interstitial = ReadBehaviour(f, at + ".interstitial", network, AdKind::interstitial);
    return n;
}

// ---- the script's words ----

const char* const kUsage =
    "usage: ads on|off, ads G|U init ok [SECONDS], ads U init fail, or ads G|I|U rewarded|interstitial "
    "load ok [SECONDS]|fail, show complete|fail|skip|undetermined|other-unit, length SECONDS, "
    "close-after SECONDS|never, reward-delay SECONDS, available yes|no";

bool ParseSeconds(const std::string& word, Span span, double& out) {
    // strtod, as the browser build's standard library has no from_chars for doubles; what strtod
    // takes beyond it (a plus sign, hexadecimal, leading space) is turned away first.
    if (word.empty() || word.find_first_of("+xXpP \t\n\r\f\v") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out) && span.Holds(out);
}

std::string NotADelay(const std::string& word) { return "\"" + word + "\" is not a delay of 0 to 600 seconds"; }

using Words = std::vector<std::string>;

// `ads G|U init ok [SECONDS]`, `ads U init fail`.
std::string EditInit(HouseNetworkSettings& n, char network, const Words& w) {
    if (!HasInitDelay(network)) return "network I's start-up has no answer to set; set its adverts instead";
    double seconds = 0.0;
    if (w.size() >= 3 && w[2] == "ok" && w.size() <= 4) {
        if (w.size() == 4 && !ParseSeconds(w[3], kDelay, seconds)) return NotADelay(w[3]);
        if (w.size() == 4) n.initDelay = seconds;
        n.initOk = true;
        return {};
    }
    if (w.size() == 3 && w[2] == "fail") {
        if (!InitMayFail(network)) return "network G's start-up always completes; only network U's can fail";
        n.initOk = false;
        return {};
    }
    return kUsage;
}

// Network I's rewarded video: whether the network offers one from now on.
AdsLineFollowUp OfferIRewarded(HouseAdSettings& s, bool offered) {
    s.iRewardedAvailable = offered;
    s.i.rewarded.loadOk = offered;
    return offered ? AdsLineFollowUp::offerIRewarded : AdsLineFollowUp::withdrawIRewarded;
}

// `ads NETWORK KIND load ok [SECONDS]|fail`.
std::string EditLoad(HouseAdSettings& s, HouseAdBehaviour& b, bool iRewarded, const Words& w, AdsLineFollowUp& then) {
    double seconds = 0.0;
    if (w[3] == "ok" && w.size() <= 5) {
        if (w.size() == 5 && !ParseSeconds(w[4], kDelay, seconds)) return NotADelay(w[4]);
        if (w.size() == 5) b.loadDelay = seconds;
        b.loadOk = true;
        if (iRewarded) then = OfferIRewarded(s, true);
        return {};
    }
    if (w[3] == "fail" && w.size() == 4) {
        b.loadOk = false;
        if (iRewarded) then = OfferIRewarded(s, false);
        return {};
    }
    return kUsage;
}

// `ads NETWORK KIND WHAT VALUE` for the settings that take one value: one step per WHAT.
struct OneValue {
    HouseAdSettings& s;
    HouseAdBehaviour& b;
    char network;
    AdKind kind;
    const std::string& value;
    AdsLineFollowUp& then;
};

std::string EditShow(const OneValue& v) {
    const OutcomeWord* o = FindOutcome(v.value);
    if (!o) return kUsage;
    if (!Reports(v.network, *o)) return "only network U reports a show as " + v.value;
    v.b.show = o->outcome;
    return {};
}

std::string EditLength(const OneValue& v) {
    double seconds = 0.0;
    if (!ParseSeconds(v.value, kLength, seconds)) return "\"" + v.value + "\" is not an advert length above 0 and at most 30 seconds";
    v.b.length = seconds;
    return {};
}

std::string EditCloseAfter(const OneValue& v) {
    double seconds = -1.0;
    if (v.value != "never" && !ParseSeconds(v.value, kCloseAfter, seconds)) return "\"" + v.value + "\" is not 0 to 30 seconds, or never";
    v.b.closeAfter = seconds;
    return {};
}

std::string EditRewardDelay(const OneValue& v) {
    if (!PaysReward(v.kind)) return "only a rewarded advert pays a reward";
    double seconds = 0.0;
    if (!ParseSeconds(v.value, kDelay, seconds)) return NotADelay(v.value);
    v.b.rewardDelay = seconds;
    return {};
}

std::string EditAvailable(const OneValue& v) {
    if (LoadsOnRequest(v.network, v.kind)) return "only network I decides by itself whether it has a rewarded video";
    if (v.value != "yes" && v.value != "no") return kUsage;
    v.then = OfferIRewarded(v.s, v.value == "yes");
    return {};
}

const struct {
    const char* what;
    std::string (*edit)(const OneValue&);
} kOneValueEdits[] = {{"show", EditShow},
                      {"length", EditLength},
                      {"close-after", EditCloseAfter},
                      {"reward-delay", EditRewardDelay},
                      {"available", EditAvailable}};

}  // namespace

HouseAdSettings ReadHouseAdSettings(const core::DataFile& f) {
    HouseAdSettings s;
    s.enabled = f.Bool("house.enabled");
    s.g = ReadNetwork(f, 'G');
    s.i = ReadNetwork(f, 'I');
    s.u = ReadNetwork(f, 'U');
    s.iRewardedAvailable = f.Bool("house.I.rewarded.available");
    // Every platform's units, so a unit is known whichever platform's id the game asks for.
    for (const char* platform : {"android", "ios"}) {
        s.uRewardedUnits.push_back(f.String(std::string("U.") + platform + "RewardedUnitId"));
        s.uInterstitialUnits.push_back(f.String(std::string("U.") + platform + "InterstitialUnitId"));
    }
    if (f.Array("house.creatives").empty()) f.Fail("house.creatives", "expected a list of at least one advert");
    for (std::size_t k = 0; k < f.Array("house.creatives").size(); ++k) {
        const std::string at = "house.creatives." + std::to_string(k);
        HouseAdCreative c;
        // Only premium skins are advertised: the shop sells them.
        c.skin = f.Int(at + ".skin", 16, 1000000);
        c.ground = f.Int(at + ".ground", 0, 1000000);
        c.headline = f.String(at + ".headline");
        if (c.headline.empty()) f.Fail(at + ".headline", "expected a line of text");
        s.creatives.push_back(std::move(c));
    }
    return s;
}

std::string EditHouseAdSettings(HouseAdSettings& s, const std::vector<std::string>& w, AdsLineFollowUp& then) {
    then = AdsLineFollowUp::none;
    if (w.size() == 1 && (w[0] == "on" || w[0] == "off")) {
        s.enabled = w[0] == "on";
        then = s.enabled ? AdsLineFollowUp::offerIRewarded : AdsLineFollowUp::dropAll;
        return {};
    }
    if (w.size() < 2 || w[0].size() != 1 || std::string("GIU").find(w[0][0]) == std::string::npos) return kUsage;
    const char network = w[0][0];
    HouseNetworkSettings& n = network == 'G' ? s.g : network == 'I' ? s.i : s.u;
    if (w[1] == "init") return EditInit(n, network, w);
    if ((w[1] != "rewarded" && w[1] != "interstitial") || w.size() < 4) return kUsage;
    const AdKind kind = w[1] == "rewarded" ? AdKind::rewarded : AdKind::interstitial;
    if (w[2] == "load") return EditLoad(s, n[kind], !LoadsOnRequest(network, kind), w, then);
    if (w.size() != 4) return kUsage;
    for (const auto& e : kOneValueEdits) {
        if (w[2] == e.what) return e.edit(OneValue{s, n[kind], network, kind, w[3], then});
    }
    return kUsage;
}

}  // namespace platform
