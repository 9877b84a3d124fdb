#include "core/prefs.h"

#include <cassert>

namespace core {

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
