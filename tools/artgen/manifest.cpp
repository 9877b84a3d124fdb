/*
 * Reads the JSON manifests for skins, grounds and foods and turns them into checked definitions,
 * stopping at the first problem with an exception that names the file and field. Each loader hands
 * loadList a small function that parses one entry, while loadList does the shared work of opening
 * the document, walking the array and checking ids. Values are reached through Field, which
 * extends its path with each step down so that errors can point at the exact spot. The allowed
 * pattern and style names live in lists here, and the loaders check against them.
 */
#include "manifest.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace artgen {
namespace {

using nlohmann::json;

// Messages read like "skins.json: skins[2].id: missing". Being noreturn, it lets readJson end in a
// catch block without returning a value.
[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& problem) {
    throw std::runtime_error(file + ": " + field + ": " + problem);
}

json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) fail(path.filename().string(), "(file)", "cannot open " + path.string());
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        fail(path.filename().string(), "(file)", std::string("invalid JSON: ") + e.what());
    }
}

// Small cursor that keeps the file name and field path for error messages.
struct Field {
    std::string file;
    std::string path;
    // Refers into the parsed document rather than copying it, so a Field must not outlive the json
    // it came from. loadList keeps that document alive while entries are parsed.
    const json& value;

    Field child(const std::string& key) const {
        if (!value.is_object()) fail(file, path, "expected an object");
        auto it = value.find(key);
        if (it == value.end()) fail(file, path + "." + key, "missing");
        return Field{file, path + "." + key, *it};
    }
    // Does no bounds check: the value must be an array and i below its size. Both callers loop up
    // to size() after array() has checked the type.
    Field at(size_t i) const { return Field{file, path + "[" + std::to_string(i) + "]", value[i]}; }

    int integer(int lo, int hi) const {
        if (!value.is_number_integer()) fail(file, path, "expected an integer");
        // Read as a wide integer so the range is checked before narrowing; 4294967296 cast
        // straight to a 32-bit int would pass as 0. Numbers written with a fraction, such as 3.0,
        // are already rejected above.
        long long v = value.get<long long>();
        if (v < lo || v > hi)
            fail(file, path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return static_cast<int>(v);
    }
    std::string text() const {
        if (!value.is_string() || value.get<std::string>().empty()) fail(file, path, "expected a non-empty string");
        return value.get<std::string>();
    }
    bool boolean() const {
        if (!value.is_boolean()) fail(file, path, "expected true or false");
        return value.get<bool>();
    }
    const json& array(size_t minSize) const {
        if (!value.is_array()) fail(file, path, "expected an array");
        if (value.size() < minSize) fail(file, path, "needs at least " + std::to_string(minSize) + " entries");
        return value;
    }
    std::string oneOf(const std::vector<std::string>& allowed) const {
        std::string s = text();
        if (std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
            std::string list;
            for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
            fail(file, path, "unknown value \"" + s + "\" (expected one of: " + list + ")");
        }
        return s;
    }
    std::vector<Rgb> colors(size_t minCount) const {
        // Called only for its checks on type and minimum length. Additional colours are accepted
        // and kept.
        array(minCount);
        std::vector<Rgb> out;
        for (size_t i = 0; i < value.size(); ++i) {
            Field c = at(i);
            Rgb rgb;
            if (!c.value.is_string() || !parseHex(c.value.get<std::string>(), rgb))
                fail(file, c.path, "expected a colour string like \"#12ab9f\"");
            out.push_back(rgb);
        }
        return out;
    }
};

// Every manifest is {"<key>": [ {...}, ... ]} with ids 0..n-1 in order, because
// the game indexes sprites by id and a gap would silently show the wrong art.
template <typename Def, typename Fn>
std::vector<Def> loadList(const std::filesystem::path& path, const std::string& key, size_t minCount, Fn parseOne) {
    json doc = readJson(path);
    Field root{path.filename().string(), "", doc};
    // Checked before child() so the message can say "(top level)" instead of showing an empty
    // path.
    if (!doc.is_object()) fail(root.file, "(top level)", "expected an object");
    Field list = root.child(key);
    // child() joined the empty root path and the key into ".skins"; dropping the dot makes entry
    // paths read "skins[0]".
    list.path = key;
    list.array(minCount);
    std::vector<Def> out;
    for (size_t i = 0; i < list.value.size(); ++i) {
        Field entry = list.at(i);
        if (!entry.value.is_object()) fail(entry.file, entry.path, "expected an object");
        Def def = parseOne(entry);
        // Catches gaps, duplicates and swapped entries alike: a third entry with id 3 fails with
        // "expected 2".
        if (def.id != static_cast<int>(i))
            fail(entry.file, entry.path + ".id", "ids must run 0,1,2... in order; expected " + std::to_string(i));
        out.push_back(std::move(def));
    }
    return out;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& skinPatterns() {
    static const std::vector<std::string> v = {"solid", "stripes", "rings",  "dots",     "checker", "scales",
                                               "gradient", "spots", "metal", "gem",     "goldstripes", "galaxy",
                                               "fire",  "rainbow", "neon",  "crystal"};
    return v;
}
const std::vector<std::string>& groundStyles() {
    static const std::vector<std::string> v = {"hex", "space", "meadow", "dunes", "neon"};
    return v;
}
const std::vector<std::string>& foodStyles() {
    static const std::vector<std::string> v = {"orbs", "fruits", "gems", "candy"};
    return v;
}

std::vector<SkinDef> loadSkins(const std::filesystem::path& file) {
    return loadList<SkinDef>(file, "skins", 1, [](const Field& e) {
        SkinDef d;
        // Together with the id order enforced by loadList, the upper limit of 99 caps the list at
        // 100 entries.
        d.id = e.child("id").integer(0, 99);
        d.name = e.child("name").text();
        d.premium = e.child("premium").boolean();
        d.pattern = e.child("pattern").oneOf(skinPatterns());
        d.bodySprites = e.child("bodySprites").integer(1, 4);
        d.colors = e.child("colors").colors(3);
        return d;
    });
}

std::vector<GroundDef> loadGrounds(const std::filesystem::path& file) {
    return loadList<GroundDef>(file, "grounds", 1, [](const Field& e) {
        GroundDef d;
        d.id = e.child("id").integer(0, 99);
        d.name = e.child("name").text();
        d.style = e.child("style").oneOf(groundStyles());
        d.colors = e.child("colors").colors(3);
        return d;
    });
}

std::vector<FoodDef> loadFoods(const std::filesystem::path& file) {
    return loadList<FoodDef>(file, "foods", 1, [](const Field& e) {
        FoodDef d;
        d.id = e.child("id").integer(0, 99);
        d.name = e.child("name").text();
        d.style = e.child("style").oneOf(foodStyles());
        d.sprites = e.child("sprites").integer(1, 8);
        d.colors = e.child("colors").colors(1);
        // colors(1) only rules out an empty list, as the real minimum depends on the sprite count
        // read before it. Six sprites with five colours fail here, while surplus colours pass.
        if (d.colors.size() < static_cast<size_t>(d.sprites))
            fail(e.file, e.path + ".colors", "needs one colour per sprite (" + std::to_string(d.sprites) + ")");
        return d;
    });
}

}  // namespace artgen
