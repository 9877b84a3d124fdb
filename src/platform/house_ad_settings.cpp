// Reading the house networks' settings: the "house" section of assets/ads.json and network U's
// unit ids. Every error names the file and the field, as the scene data's do.

#include <algorithm>
#include <sstream>

#include "platform/house_ads.h"

namespace platform {

namespace {

class Fields {
public:
    Fields(const nlohmann::json& root, std::string file) : root_(root), file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw HouseAdSettingsError(file_ + ": field \"" + path + "\": " + what);
    }

    const nlohmann::json* Find(const std::string& path) const {
        const nlohmann::json* node = &root_;
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = path.find('.', start);
            const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (node->is_array()) {
                const bool digits = !key.empty() && key.size() < 9 &&
                                    std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
                if (!digits || std::stoul(key) >= node->size()) return nullptr;
                node = &(*node)[std::stoul(key)];
            } else {
                if (!node->is_object()) return nullptr;
                const auto it = node->find(key);
                if (it == node->end()) return nullptr;
                node = &*it;
            }
            if (dot == std::string::npos) return node;
            start = dot + 1;
        }
    }

    const nlohmann::json& Need(const std::string& path) const {
        const nlohmann::json* v = Find(path);
        if (!v) Fail(path, "missing");
        return *v;
    }

    bool Bool(const std::string& path) const {
        const auto& v = Need(path);
        if (!v.is_boolean()) Fail(path, "expected true or false");
        return v.get<bool>();
    }

    std::string String(const std::string& path) const {
        const auto& v = Need(path);
        if (!v.is_string()) Fail(path, "expected a string");
        return v.get<std::string>();
    }

    // Seconds from `low` (included unless `lowOpen`) to `high` (included).
    double Seconds(const std::string& path, double low, double high, bool lowOpen = false) const {
        const auto& v = Need(path);
        if (!v.is_number()) Fail(path, "expected a number of seconds");
        const double s = v.get<double>();
        if (s < low || (lowOpen && s == low) || s > high) {
            std::ostringstream range;
            range << "expected seconds " << (lowOpen ? "above " : "from ") << low << " to " << high << ", found " << s;
            Fail(path, range.str());
        }
        return s;
    }

    int Whole(const std::string& path, int low) const {
        const auto& v = Need(path);
        if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > 1000000) {
            Fail(path, "expected a whole number of at least " + std::to_string(low));
        }
        return v.get<int>();
    }

    // One of `words`; the message lists them.
    std::string Word(const std::string& path, const std::vector<std::string>& words) const {
        const std::string w = String(path);
        if (std::find(words.begin(), words.end(), w) != words.end()) return w;
        std::string list;
        for (const std::string& word : words) list += (list.empty() ? "" : ", ") + word;
        Fail(path, "expected one of " + list + ", found \"" + w + "\"");
    }

private:
    const nlohmann::json& root_;
    std::string file_;
};

constexpr double kLongestDelay = 600.0;

AdShowOutcome Outcome(const std::string& word) {
    if (word == "fail") return AdShowOutcome::fail;
    if (word == "skip") return AdShowOutcome::skip;
    if (word == "undetermined") return AdShowOutcome::undetermined;
    if (word == "other-unit") return AdShowOutcome::otherUnit;
    return AdShowOutcome::complete;
}

HouseAdBehaviour ReadBehaviour(const Fields& f, const std::string& at, char network, AdKind kind) {
    HouseAdBehaviour b;
    b.loadDelay = f.Seconds(at + ".loadDelay", 0.0, kLongestDelay);
    // Network I offers rewarded videos of its own accord; its setting says whether it does.
    if (!(network == 'I' && kind == AdKind::rewarded)) b.loadOk = f.Word(at + ".load", {"ok", "fail"}) == "ok";
    std::vector<std::string> outcomes = {"complete", "fail", "skip"};
    if (network == 'U') outcomes.insert(outcomes.end(), {"undetermined", "other-unit"});
    b.show = Outcome(f.Word(at + ".show", outcomes));
    b.length = f.Seconds(at + ".length", 0.0, kMaxAdvertSeconds, true);
    const nlohmann::json& close = f.Need(at + ".closeAfter");
    b.closeAfter = close.is_null() ? -1.0 : f.Seconds(at + ".closeAfter", 0.0, kMaxAdvertSeconds);
    if (kind == AdKind::rewarded) {
        if (f.Find(at + ".rewardDelay")) b.rewardDelay = f.Seconds(at + ".rewardDelay", 0.0, kLongestDelay);
    } else if (f.Find(at + ".rewardDelay")) {
        f.Fail(at + ".rewardDelay", "only a rewarded advert pays a reward");
    }
    return b;
}

HouseNetworkSettings ReadNetwork(const Fields& f, char network) {
    const std::string at = std::string("house.") + network;
    HouseNetworkSettings n;
    if (network != 'I') n.initDelay = f.Seconds(at + ".initDelay", 0.0, kLongestDelay);
    if (network == 'U') n.initOk = f.Word(at + ".init", {"ok", "fail"}) == "ok";
    n.rewarded = ReadBehaviour(f, at + ".rewarded", network, AdKind::rewarded);
    n.interstitial = ReadBehaviour(f, at + ".interstitial", network, AdKind::interstitial);
    return n;
}

}  // namespace

HouseAdSettings ReadHouseAdSettings(const nlohmann::json& json, const std::string& file) {
    const Fields f(json, file);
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
    const nlohmann::json& creatives = f.Need("house.creatives");
    if (!creatives.is_array() || creatives.empty()) f.Fail("house.creatives", "expected a list of at least one advert");
    for (std::size_t k = 0; k < creatives.size(); ++k) {
        const std::string at = "house.creatives." + std::to_string(k);
        HouseAdCreative c;
        // Only premium skins are advertised: the shop sells them.
        c.skin = f.Whole(at + ".skin", 16);
        c.ground = f.Whole(at + ".ground", 0);
        c.headline = f.String(at + ".headline");
        if (c.headline.empty()) f.Fail(at + ".headline", "expected a line of text");
        s.creatives.push_back(std::move(c));
    }
    return s;
}

}  // namespace platform
