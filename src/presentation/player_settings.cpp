/*
 * Reads and writes the player's settings through core::PlayerPrefs, checking each value as it is
 * read. The getters go through ReadChoice or ReadVolume, which fall back to a default and pass a
 * bad value to Report. Report shares its memory of past complaints with them and with UseLog.
 */
#include "presentation/player_settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <variant>

#include "core/catalogue.h"
#include "core/prefs.h"

namespace PlayerSettings {

namespace {

// Not owned; the log must outlive its use here or be replaced through UseLog.
core::Log* log_ = nullptr;
// The bad value last reported per key, so a value read every frame is reported once and a new
// bad value again.
std::map<std::string, std::string>& Reported() {
    static std::map<std::string, std::string> reported;
    return reported;
}

std::string Describe(const core::PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return "the whole number " + std::to_string(*i);
    return "the number " + std::to_string(std::get<float>(v));
}

void Report(const char* key, const core::PrefValue& value, const std::string& expected, const std::string& fallback) {
    const std::string seen = Describe(value);
    auto& reported = Reported();
    // Compares the description, so a stored 7 read every frame gives one line, and a later 9 gives
    // another.
    if (auto it = reported.find(key); it != reported.end() && it->second == seen) return;
    reported[key] = seen;
    if (log_) {
        log_->Line("Settings: the stored \"" + std::string(key) + "\" holds " + seen + ", not " + expected +
                   "; it reads as " + fallback);
    }
}

// Accepts 0 to count - 1. A missing key is normal and gives 0 without a report; a float under the
// key is reported even if it is whole.
int ReadChoice(const char* key, int count, const std::string& expected) {
    const std::optional<core::PrefValue> v = core::PlayerPrefs::Get().Find(key);
    if (!v) return 0;
    const auto* i = std::get_if<std::int32_t>(&*v);
    if (i && *i >= 0 && *i < count) {
        // Forgetting the key after a good value lets the same bad value be reported again if it
        // returns.
        Reported().erase(key);
        return *i;
    }
    Report(key, *v, expected, "0");
    return 0;
}

float ReadVolume(const char* key) {
    const std::optional<core::PrefValue> v = core::PlayerPrefs::Get().Find(key);
    if (!v) return 1.0f;
    const auto* f = std::get_if<float>(&*v);
    if (f && std::isfinite(*f) && *f >= 0.0f && *f <= 1.0f) {
        Reported().erase(key);
        return *f;
    }
    Report(key, *v, "a volume from 0.0 to 1.0", "1.0 (full)");
    return 1.0f;
}

void WriteVolume(const char* key, float volume) {
    // Must come before the clamp, which would let NaN through.
    if (!std::isfinite(volume)) volume = 1.0f;
    // Rounds to whole steps: 0.37 is 3.7 steps, becomes 4 and is stored as about 0.4.
    const float steps = std::round(std::clamp(volume, 0.0f, 1.0f) / kVolumeStep);
    core::PlayerPrefs::Get().SetFloat(key, steps * kVolumeStep);
}

}  // namespace

void UseLog(core::Log* log) {
    log_ = log;
    // A new log starts with no memory, so it also hears of bad values the previous one was told
    // about.
    Reported().clear();
}

int GetLanguage() {
    // One more than the languages, as choice 0 means the system's: five languages allow 0 to 5.
    const int count = static_cast<int>(core::Languages().size()) + 1;
    return ReadChoice(kLanguageKey, count, "0 (the system's) to " + std::to_string(count - 1));
}
void SetLanguage(int choice) { core::PlayerPrefs::Get().SetInt(kLanguageKey, choice); }
float GetMusicVolume() { return ReadVolume(kMusicVolumeKey); }
void SetMusicVolume(float volume) { WriteVolume(kMusicVolumeKey, volume); }
float GetEffectsVolume() { return ReadVolume(kEffectsVolumeKey); }
void SetEffectsVolume(float volume) { WriteVolume(kEffectsVolumeKey, volume); }
int GetFullScreen() { return ReadChoice(kFullScreenKey, 2, "0 or 1"); }
// Any non-zero value is stored as 1, so the getter's 0 or 1 check accepts it.
void SetFullScreen(int on) { core::PlayerPrefs::Get().SetInt(kFullScreenKey, on ? 1 : 0); }
int GetReduceFlashing() { return ReadChoice(kReduceFlashingKey, 2, "0 or 1"); }
void SetReduceFlashing(int on) { core::PlayerPrefs::Get().SetInt(kReduceFlashingKey, on ? 1 : 0); }
int GetNoLastReplay() { return ReadChoice(kNoLastReplayKey, 2, "0 or 1"); }
void SetNoLastReplay(int off) { core::PlayerPrefs::Get().SetInt(kNoLastReplayKey, off ? 1 : 0); }

std::string LanguageCode(int choice, const std::string& system) {
    const auto& languages = core::Languages();
    // Choices count from 1 and the list from 0, so choice 2 takes entry 1. Anything outside the
    // list, negative included, gives the system's language.
    if (choice >= 1 && choice <= static_cast<int>(languages.size())) return languages[static_cast<std::size_t>(choice) - 1].code;
    return system;
}

}  // namespace PlayerSettings
