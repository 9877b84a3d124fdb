/*
 * Loads a JSON file within fixed limits and hands out its fields by dotted path, checked for type
 * and range. ReadDataFile tests size and nesting before it parses. The path-based getters reach
 * their field through Value and Find, numbers then pass through Checked or Whole, and a failed
 * check ends in Fail, which throws a DataError with file and field. The document is not changed
 * after construction, so references handed out stay good as long as the DataFile is neither moved,
 * assigned to nor destroyed.
 */
#include "core/data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/text.h"

namespace core {

namespace {
// A number for a message: the value as written (to double precision), a limit to float precision.
std::string Shown(double v, int digits = 10) {
    // At 10 digits the longest text is like "-1.234567891e-308", 17 characters, so the buffer has
    // ample room.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

}  // namespace

DataFile ReadDataFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw DataError(path.string() + ": cannot be opened");
    std::error_code ec;
    // On an error the returned size means nothing, so `ec` is tested first.
    if (const auto size = std::filesystem::file_size(path, ec); ec || size > kMaxDataBytes) {
        throw DataError(path.string() + ": " + (ec ? "cannot be read (" + ec.message() + ")"
                                                    : "is larger than " + std::to_string(kMaxDataBytes) + " bytes"));
    }
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    // JSON copies and prints recurse once per level, so the depth is checked before the text is parsed.
    if (JsonNestingDepth(text) > kMaxDataDepth) {
        throw DataError(path.string() + ": nests lists and objects deeper than " + std::to_string(kMaxDataDepth) + " levels");
    }
    try {
        return DataFile(path.string(), nlohmann::json::parse(text));
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double ("1e400") is refused by the parser before any field sees it.
        throw DataError(path.string() + ": not valid JSON (" + e.what() + ")");
    } catch (const nlohmann::json::parse_error& e) {
        // The byte offset becomes a line number, which is what an editor shows.
        const std::size_t upTo = std::min<std::size_t>(e.byte, text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
        throw DataError(path.string() + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")");
    }
}

// Takes one key per turn: "list.0.name" looks up "list", then element 0, then "name". An empty
// path asks for a field named "" and does not mean the root, which json() gives. A key that itself
// contains a dot cannot be reached.
const nlohmann::json* DataFile::Find(const std::string& path) const {
    const nlohmann::json* node = &json_;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (node->is_array()) {
            // Checking for digits, and for at most 8 of them, keeps std::stoul from throwing its
            // own exceptions; a bad index is simply not found.
            const bool digits = !key.empty() && key.size() < 9 &&
                                std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoul(key) >= node->size()) return nullptr;
            node = &(*node)[std::stoul(key)];
        } else {
            // The path goes on but the value is a number, string, boolean or null, so there is
            // nothing to step into.
            if (!node->is_object()) return nullptr;
            auto it = node->find(key);
            if (it == node->end()) return nullptr;
            node = &*it;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

// Callers rely on this never returning: Value dereferences its pointer right after the check, and
// Word ends with this call instead of a return.
void DataFile::Fail(const std::string& path, const std::string& what) const {
    throw DataError(file_ + ": field \"" + path + "\": " + what);
}

const nlohmann::json& DataFile::Value(const std::string& path) const {
    const nlohmann::json* v = Find(path);
    if (!v) Fail(path, "missing");
    return *v;
}

// A path that runs through a plain value counts as absent, so the fallback applies. A field
// holding null counts as present, so its getter fails on the type.
bool DataFile::Has(const std::string& path) const { return Find(path) != nullptr; }

double DataFile::Checked(const nlohmann::json& v, const std::string& path, double min, double max, int digits) const {
    if (!v.is_number()) Fail(path, "expected a number");
    // Read as a double, so a value past the float range is seen as such and not as infinity.
    const double x = v.get<double>();
    if (!std::isfinite(x)) Fail(path, "must be a finite number");
    // With a minimum of 0, -3 is reported as negative; with a minimum of -1 it gets the range
    // message below.
    if (x < 0.0 && min == 0.0) Fail(path, "must not be negative");
    if (x < min || x > max) Fail(path, "must be from " + Shown(min, digits) + " to " + Shown(max, digits) + ", not " + Shown(x));
    return x;
}

// Seven digits print a float limit as it was written: 0.1f shows as 0.1, where ten digits would
// give 0.1000000015. The limits are floats themselves, so rounding an accepted value to float
// cannot carry it past them.
float DataFile::Number(const nlohmann::json& v, const std::string& path, float min, float max) const {
    return static_cast<float>(Checked(v, path, static_cast<double>(min), static_cast<double>(max), 7));
}

double DataFile::Real(const std::string& path, double min, double max) const { return Checked(Value(path), path, min, max, 10); }

// The match is exact, upper and lower case included.
std::string DataFile::Word(const std::string& path, const std::vector<std::string>& words) const {
    const std::string w = String(path);
    if (std::find(words.begin(), words.end(), w) != words.end()) return w;
    std::string list;
    for (const std::string& word : words) list += (list.empty() ? "" : ", ") + word;
    Fail(path, "expected one of " + list + ", not \"" + w + "\"");
}

int DataFile::Whole(const nlohmann::json& v, const std::string& path, int min, int max) const {
    // The parser stores 3.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!v.is_number_integer()) Fail(path, "expected a whole number");
    // Read at full width, so 4294967296 is refused rather than wrapped to 0.
    const bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{INT64_MAX};
    // An unsigned value above INT64_MAX would not fit the signed type. Pinned to INT64_MAX it is
    // still above any int limit, so the range check refuses it.
    const std::int64_t x = huge ? INT64_MAX : v.get<std::int64_t>();
    if (x < 0 && min == 0) Fail(path, "must not be negative");
    if (x < min || x > max) {
        // Prints the JSON value and not `x`, so a pinned number appears in the message as the file
        // has it.
        Fail(path, "must be from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + v.dump());
    }
    return static_cast<int>(x);
}

float DataFile::Float(const std::string& path, float min, float max) const { return Number(Value(path), path, min, max); }

// The fallback is returned as given, without a range check.
float DataFile::Float(const std::string& path, float min, float max, float fallback) const {
    return Has(path) ? Float(path, min, max) : fallback;
}

int DataFile::Int(const std::string& path, int min, int max) const { return Whole(Value(path), path, min, max); }

int DataFile::Int(const std::string& path, int min, int max, int fallback) const {
    return Has(path) ? Int(path, min, max) : fallback;
}

int DataFile::Count(const std::string& path, int max) const { return Int(path, 0, max); }

bool DataFile::Bool(const std::string& path) const {
    const auto& v = Value(path);
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
}

std::string DataFile::String(const std::string& path) const {
    const auto& v = Value(path);
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
}

Vec2 DataFile::Pair(const std::string& path, float min, float max) const {
    const nlohmann::json& a = Array(path);
    if (a.size() != 2) Fail(path, "needs two numbers");
    // The "[0]" and "[1]" only label the message; a path for Find would say ".0". Braces evaluate
    // left to right, so the first bad number is the one reported.
    return {Number(a[0], path + "[0]", min, max), Number(a[1], path + "[1]", min, max)};
}

Rgba DataFile::Color(const std::string& path) const {
    const nlohmann::json& c = Array(path);
    // This also keeps the index into `v` below 4.
    if (c.size() < 3 || c.size() > 4) Fail(path, "needs 3 or 4 numbers (r, g, b[, a]) in 0..1");
    // Alpha starts at 1 and three numbers leave it alone: [1, 0.5, 0] gives 1, 0.5, 0, 1.
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < c.size(); ++i) {
        // The comparison is written as a negated "inside the range", so a NaN fails it too.
        if (!c[i].is_number() || !(c[i].get<double>() >= 0.0 && c[i].get<double>() <= 1.0)) Fail(path, "needs numbers in 0..1");
        v[i] = c[i].get<float>();
    }
    return Rgba{v[0], v[1], v[2], v[3]};
}

// Returns a reference into the document, not a copy. The entries are unchecked; Number and Whole
// do that for a caller walking the list.
const nlohmann::json& DataFile::Array(const std::string& path) const {
    const auto& v = Value(path);
    if (!v.is_array()) Fail(path, "expected a list");
    return v;
}

const nlohmann::json& DataFile::Object(const std::string& path) const {
    const auto& v = Value(path);
    if (!v.is_object()) Fail(path, "expected an object");
    return v;
}

// Nothing is converted: 0 or "false" in the file fails and does not read as false.
bool DataFile::Bool(const std::string& path, bool fallback) const { return Has(path) ? Bool(path) : fallback; }

}  // namespace core
