#pragma once
// The preference store: typed 32-bit integers and floats by string key. Reads come from memory;
// a backing store makes each write durable before the write returns.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace core {

class Log;

using PrefValue = std::variant<std::int32_t, float>;

// Keys are short printable text: the game's own are ASCII names such as "PremiumSnake16".
inline constexpr std::size_t kMaxPrefKeyBytes = 128;

// Empty when `key` can name a preference; otherwise why not (empty, longer than kMaxPrefKeyBytes,
// not valid UTF-8, or holding a NUL or another control character). A key with a NUL would read back
// cut short in C strings and stand for another key.
std::string PrefKeyProblem(std::string_view key);

// Where values live between launches. Load reads everything once; Write is called for each change
// and must make it durable before returning.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    virtual std::map<std::string, PrefValue> Load() = 0;
    virtual void Write(const std::string& key, const PrefValue& value) = 0;
    virtual std::string Describe() const = 0;
};

class PreferenceStore {
public:
    // Memory only (tests, or when the backing store could not be opened).
    PreferenceStore() = default;
    explicit PreferenceStore(std::unique_ptr<PrefBackend> backend);

    // A key never written, or written with the other type, reads as 0.
    std::int32_t GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    std::optional<PrefValue> Find(const std::string& key) const;
    const std::map<std::string, PrefValue>& All() const { return values_; }

    // A value read into the range the game can use. A hand-edited or damaged store may hold any
    // number: one outside [lo, hi] reads as the nearer end (a NaN as lo), and the first such read
    // after each write says so in one line (PlayerPrefs::Report). What the store holds is kept.
    std::int32_t GetIntWithin(const std::string& key, std::int32_t lo, std::int32_t hi) const;
    float GetFloatWithin(const std::string& key, float lo, float hi) const;
    // An index into a list of `count` items: one the list does not hold reads as 0, its first item
    // (and so does every index into an empty list, without a report).
    std::int32_t GetIndexWithin(const std::string& key, std::size_t count) const;

    // Forgets a key in memory only; used by tests that simulate a key removed from the store.
    void EraseForTest(const std::string& key) { values_.erase(key); }

private:
    void Set(const std::string& key, PrefValue value);
    void ReportReadAs(const std::string& key, const std::string& range, const std::string& readAs) const;

    std::map<std::string, PrefValue> values_;
    std::unique_ptr<PrefBackend> backend_;
    // The out-of-range values reported since their key was last written, so a value read every
    // frame says so once.
    mutable std::map<std::string, PrefValue> reported_;
};

// The store the game's class-level accessors use; set by the app (or a test) before use.
class PlayerPrefs {
public:
    static void Use(PreferenceStore* store) { store_ = store; }
    static PreferenceStore& Get();

    // Where a store's lines about values read into range go: the engine's log while one runs.
    static void ReportTo(Log* log) { log_ = log; }
    static void StopReportingTo(const Log* log) {
        if (log_ == log) log_ = nullptr;
    }
    static void Report(std::string text);

private:
    static inline PreferenceStore* store_ = nullptr;
    static inline Log* log_ = nullptr;
};

}  // namespace core
