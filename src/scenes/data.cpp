#include "scenes/data.h"

#include <fstream>
#include <sstream>

namespace scenes {

namespace {
std::filesystem::path& assetDir() {
#ifdef SNAKE_ASSET_DIR
    static std::filesystem::path dir = SNAKE_ASSET_DIR;
#else
    static std::filesystem::path dir = "assets";
#endif
    return dir;
}
}  // namespace

std::filesystem::path AssetDir() { return assetDir(); }
void SetAssetDir(std::filesystem::path dir) { assetDir() = std::move(dir); }

DataFile LoadData(const std::string& relative) {
    const std::filesystem::path path = AssetDir() / relative;
    std::ifstream in(path);
    if (!in) throw DataError(path.string() + ": cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return DataFile(path.string(), nlohmann::json::parse(text.str()));
    } catch (const nlohmann::json::parse_error& e) {
        // The byte offset becomes a line number, which is what an editor shows.
        const std::string s = text.str();
        const std::size_t upTo = std::min<std::size_t>(e.byte, s.size());
        const auto line = 1 + std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
        throw DataError(path.string() + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")");
    }
}

const nlohmann::json* DataFile::Find(const std::string& path) const {
    const nlohmann::json* node = &json_;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

void DataFile::Fail(const std::string& path, const std::string& what) const {
    throw DataError(file_ + ": field \"" + path + "\": " + what);
}

const nlohmann::json& DataFile::Need(const std::string& path) const {
    const nlohmann::json* v = Find(path);
    if (!v) Fail(path, "missing");
    return *v;
}

bool DataFile::Has(const std::string& path) const { return Find(path) != nullptr; }

float DataFile::Float(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_number()) Fail(path, "expected a number");
    return v.get<float>();
}

int DataFile::Int(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_number_integer()) Fail(path, "expected a whole number");
    return v.get<int>();
}

bool DataFile::Bool(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
}

std::string DataFile::String(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
}

float DataFile::Positive(const std::string& path) const {
    const float v = Float(path);
    if (!(v > 0.0f)) Fail(path, "must be greater than 0");
    return v;
}

float DataFile::NonNegative(const std::string& path) const {
    const float v = Float(path);
    if (!(v >= 0.0f)) Fail(path, "must not be negative");
    return v;
}

int DataFile::Count(const std::string& path) const {
    const int v = Int(path);
    if (v < 0) Fail(path, "must not be negative");
    return v;
}

core::Vec2 DataFile::Pair(const std::string& path) const {
    const nlohmann::json& a = Array(path);
    if (a.size() != 2 || !a[0].is_number() || !a[1].is_number()) Fail(path, "needs two numbers");
    return {a[0].get<float>(), a[1].get<float>()};
}

core::Rgba DataFile::Color(const std::string& path) const {
    const nlohmann::json& c = Array(path);
    if (c.size() < 3 || c.size() > 4) Fail(path, "needs 3 or 4 numbers (r, g, b[, a]) in 0..1");
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!c[i].is_number() || c[i].get<float>() < 0.0f || c[i].get<float>() > 1.0f) Fail(path, "needs numbers in 0..1");
        v[i] = c[i].get<float>();
    }
    return core::Rgba{v[0], v[1], v[2], v[3]};
}

const nlohmann::json& DataFile::Array(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_array()) Fail(path, "expected a list");
    return v;
}

const nlohmann::json& DataFile::Object(const std::string& path) const {
    const auto& v = Need(path);
    if (!v.is_object()) Fail(path, "expected an object");
    return v;
}

float DataFile::Float(const std::string& path, float fallback) const { return Has(path) ? Float(path) : fallback; }
int DataFile::Int(const std::string& path, int fallback) const { return Has(path) ? Int(path) : fallback; }
bool DataFile::Bool(const std::string& path, bool fallback) const { return Has(path) ? Bool(path) : fallback; }

}  // namespace scenes
