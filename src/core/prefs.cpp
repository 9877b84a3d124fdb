#include "core/prefs.h"

#include <cassert>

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

void PreferenceStore::Set(const std::string& key, PrefValue value) {
    values_[key] = value;
    if (backend_) backend_->Write(key, value);
}

PreferenceStore& PlayerPrefs::Get() {
    // A game without a store would silently lose progress; fall back to memory but never crash.
    static PreferenceStore fallback;
    return store_ ? *store_ : fallback;
}

}  // namespace core
