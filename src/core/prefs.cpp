#include "core/prefs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/text.h"

namespace core {

std::string PrefKeyProblem(std::string_view key) {
    if (key.empty()) return "the key is empty";
    if (key.size() > kMaxPrefKeyBytes) {
        return "the key is " + std::to_string(key.size()) + " bytes long (at most " + std::to_string(kMaxPrefKeyBytes) + ")";
    }
    if (!IsValidUtf8(key)) return "the key is not valid UTF-8 text";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // C0 controls, DEL, and the C1 controls U+0080..U+009F (encoded as C2 80..C2 9F).
        const bool c1 = c == 0xC2 && i + 1 < key.size() && static_cast<unsigned char>(key[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) return "the key holds a control character";
    }
    return {};
}

PreferenceStore::PreferenceStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
    if (backend_) values_ = backend_->Load();
}

std::int32_t PreferenceStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return 0;
}

float PreferenceStore::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (const auto* v = std::get_if<float>(&it->second)) return *v;
    return 0.0f;
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, value); }

std::optional<PrefValue> PreferenceStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

namespace {

// Shortest text that reads back as the same float, so 3.4e38 is not written out in 39 digits.
std::string FloatText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// A float's bits. (Not std::bit_cast: the browser build's libc++ 13 has none.)
std::uint32_t Bits(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Equal as stored: a NaN is the same NaN again, so it is reported once like any other value.
bool SameBits(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) return Bits(*f) == Bits(std::get<float>(b));
    return a == b;
}

}  // namespace

std::int32_t PreferenceStore::GetIntWithin(const std::string& key, std::int32_t lo, std::int32_t hi) const {
    const std::int32_t stored = GetInt(key);
    if (stored >= lo && stored <= hi) return stored;
    const std::int32_t read = std::clamp(stored, lo, hi);
    ReportReadAs(key, std::to_string(lo) + " to " + std::to_string(hi), std::to_string(read));
    return read;
}

float PreferenceStore::GetFloatWithin(const std::string& key, float lo, float hi) const {
    const float stored = GetFloat(key);
    if (stored >= lo && stored <= hi) return stored;
    const float read = std::isnan(stored) ? lo : std::clamp(stored, lo, hi);
    ReportReadAs(key, FloatText(lo) + " to " + FloatText(hi), FloatText(read));
    return read;
}

std::int32_t PreferenceStore::GetIndexWithin(const std::string& key, std::size_t count) const {
    const std::int32_t stored = GetInt(key);
    // An empty list is the scene data's fault, not the store's; its reader copes with it.
    if (count == 0 || (stored >= 0 && static_cast<std::size_t>(stored) < count)) return count ? stored : 0;
    ReportReadAs(key, "0 to " + std::to_string(count - 1), "0");
    return 0;
}

void PreferenceStore::ReportReadAs(const std::string& key, const std::string& range, const std::string& readAs) const {
    const auto it = values_.find(key);
    const PrefValue stored = it != values_.end() ? it->second : PrefValue(std::int32_t{0});
    const auto [seen, fresh] = reported_.try_emplace(key, stored);
    if (!fresh) {
        if (SameBits(seen->second, stored)) return;
        seen->second = stored;
    }
    const std::string text = std::holds_alternative<float>(stored) ? FloatText(std::get<float>(stored))
                                                                  : std::to_string(std::get<std::int32_t>(stored));
    PlayerPrefs::Report("Preferences: " + key + " holds " + text + ", outside " + range + "; read as " + readAs);
}

void PreferenceStore::Set(const std::string& key, PrefValue value) {
    values_[key] = value;
    reported_.erase(key);
    if (backend_) backend_->Write(key, value);
}

void PlayerPrefs::Report(std::string text) {
    if (log_) log_->Line(std::move(text));
}

PreferenceStore& PlayerPrefs::Get() {
    // A game without a store would silently lose progress; fall back to memory but never crash.
    static PreferenceStore fallback;
    return store_ ? *store_ : fallback;
}

}  // namespace core
