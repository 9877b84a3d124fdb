#pragma once
// The preference store: typed 32-bit integers and floats by string key. Reads come from memory and
// a write is in memory at once; a backing store saves it later, off the frame, so no frame waits
// on the disk. A save that fails is kept and tried again until it lands or the store closes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifndef SNAKE_THREADS
#define SNAKE_THREADS 1
#endif
#if SNAKE_THREADS
#include <thread>
#endif

namespace core {

class Log;

using PrefValue = std::variant<std::int32_t, float>;
using PrefChanges = std::map<std::string, PrefValue>;

// Receives the store's messages for the player (and the log); one line each, on the main loop.
using PrefReport = std::function<void(const std::string&)>;

// Keys are short printable text: the game's own are ASCII names such as "PremiumSnake16".
inline constexpr std::size_t kMaxPrefKeyBytes = 128;

// Empty when `key` can name a preference; otherwise why not (empty, longer than kMaxPrefKeyBytes,
// not valid UTF-8, or holding a NUL or another control character). A key with a NUL would read back
// cut short in C strings and stand for another key.
std::string PrefKeyProblem(std::string_view key);

struct PrefWriteResult {
    std::string failure;             // empty when every change landed (or was refused for good)
    std::vector<std::string> notes;  // one line per change refused for good, for the player
};

// Where values live between launches. Load reads everything once. Write saves a set of changes all
// or nothing, so that a kill cannot leave half of them; once it returns without a failure they
// survive the process being killed. Sync makes what was written survive a power cut. Both may run
// on a worker thread, never two at once.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    virtual std::map<std::string, PrefValue> Load() = 0;
    virtual PrefWriteResult Write(const PrefChanges& changes) = 0;
    virtual std::string Sync() { return {}; }
    virtual std::string Describe() const = 0;
};

// Who carries the saves to the backend: a worker thread of the store's own, or the main loop in
// Pump (a build without threads, such as the browser's, whose writes do not block).
enum class SaveMode { Worker, Frame };
inline constexpr SaveMode kDefaultSaveMode = SNAKE_THREADS ? SaveMode::Worker : SaveMode::Frame;

// What has not been saved yet, for the player's notice and the automation dump.
struct SaveStatus {
    std::size_t pending = 0;  // keys written in memory and not yet saved
    bool failing = false;     // the last attempt failed; the changes wait for the next one
    std::string why;          // what the last failed attempt said
    double waitingSeconds = 0;  // how long the oldest pending change has waited
};

// The player is told of saves that wait: ones that failed, or any pending for a second or more, so
// the everyday save of a moment never flickers a notice.
inline bool ShowsSaveNotice(const SaveStatus& s) { return s.pending > 0 && (s.failing || s.waitingSeconds >= 1.0); }

// How soon a saved write is synced (well within a second, so a power cut loses less than that), and
// how long a failed save waits before its next attempt: doubling from the first delay up to the last.
inline constexpr std::chrono::milliseconds kSyncDelay{500};
inline constexpr std::chrono::milliseconds kFirstRetryDelay{125};
inline constexpr std::chrono::milliseconds kRetryDelay{1000};

class PreferenceStore {
public:
    // Memory only (tests, or when the backing store could not be opened), optionally holding the
    // values that could still be read.
    PreferenceStore() = default;
    explicit PreferenceStore(std::map<std::string, PrefValue> values) : values_(std::move(values)) {}
    explicit PreferenceStore(std::unique_ptr<PrefBackend> backend, PrefReport report = {},
                             SaveMode mode = kDefaultSaveMode);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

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

    bool persistent() const { return backend_ != nullptr; }
    SaveStatus status() const;

    // Once a frame on the main loop: hands the saver's messages to the report and, without a
    // worker, saves and syncs what is due.
    void Pump();
    // Asks for a sync now rather than at its time (the game goes into the background).
    void SyncSoon();
    // Waits until everything written so far has been saved, or one attempt at it has failed, or
    // `limit` has passed; true when nothing is pending then. An acknowledgement for automation.
    bool WaitForSaves(std::chrono::milliseconds limit);
    // Tries once more to save what is pending, syncs, and says in one line what could not be saved.
    // Writes after it stay in memory. Also run by the destructor.
    void Close();

private:
    void Set(const std::string& key, PrefValue value);
    // One round of the saver: writes what is pending when it is due, syncs when that is due.
    // Called with `lock` held; lets go of it around the backend's work.
    void SaveRound(std::unique_lock<std::mutex>& lock, bool force);
    void Say(std::string line);  // with the lock held
    void ReportReadAs(const std::string& key, const std::string& range, const std::string& readAs) const;
#if SNAKE_THREADS
    void WorkerLoop();
#endif

    std::map<std::string, PrefValue> values_;
    std::unique_ptr<PrefBackend> backend_;
    PrefReport report_;
    SaveMode mode_ = kDefaultSaveMode;
    // The out-of-range values reported since their key was last written, so a value read every
    // frame says so once. Main loop only.
    mutable std::map<std::string, PrefValue> reported_;

    using Clock = std::chrono::steady_clock;
    // Shared with the saver, under `mutex_`.
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the saver waits on it for work
    std::condition_variable done_;  // WaitForSaves waits on it for the end of an attempt
    PrefChanges pending_;
    std::optional<Clock::time_point> unsavedSince_;  // when the oldest change not saved yet was made
    bool writing_ = false;           // an attempt is under way (its changes are out of pending_)
    std::size_t inFlight_ = 0;       // how many changes that attempt carries
    std::uint64_t attempts_ = 0;     // finished attempts, for WaitForSaves
    bool failing_ = false;
    std::string why_;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_ = kFirstRetryDelay;
    std::optional<Clock::time_point> syncAt_;  // set while something saved is not synced yet
    bool syncFailing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::vector<std::string> messages_;  // for the report, delivered by Pump or Close
#if SNAKE_THREADS
    std::thread worker_;
#endif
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
