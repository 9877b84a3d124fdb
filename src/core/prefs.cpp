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

namespace {

// Names the keys of `changes` for a message, a few at most.
std::string KeyList(const PrefChanges& changes) {
    constexpr std::size_t kShown = 6;
    std::string out;
    std::size_t n = 0;
    for (const auto& entry : changes) {
        if (n == kShown) break;
        if (n > 0) out += ", ";
        out += "\"" + Printable(entry.first) + "\"";
        ++n;
    }
    if (changes.size() > kShown) out += " and " + std::to_string(changes.size() - kShown) + " more";
    return out;
}

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<PrefBackend> backend, PrefReport report, SaveMode mode)
    : backend_(std::move(backend)), report_(std::move(report)), mode_(mode) {
    if (!backend_) return;
    values_ = backend_->Load();
#if SNAKE_THREADS
    if (mode_ == SaveMode::Worker) worker_ = std::thread([this] { WorkerLoop(); });
#else
    mode_ = SaveMode::Frame;
#endif
}

PreferenceStore::~PreferenceStore() { Close(); }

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
    if (!backend_) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (closed_) return;
    if (!unsavedSince_) unsavedSince_ = Clock::now();
    pending_[key] = value;
    wake_.notify_one();
}

SaveStatus PreferenceStore::status() const {
    SaveStatus s;
    if (!backend_) return s;
    std::lock_guard<std::mutex> guard(mutex_);
    s.pending = pending_.size() + inFlight_;
    s.failing = failing_;
    s.why = why_;
    if (unsavedSince_) s.waitingSeconds = std::chrono::duration<double>(Clock::now() - *unsavedSince_).count();
    return s;
}

void PreferenceStore::Say(std::string line) { messages_.push_back(std::move(line)); }

void PreferenceStore::SaveRound(std::unique_lock<std::mutex>& lock, bool force) {
    if (!pending_.empty() && (force || !failing_ || Clock::now() >= retryAt_)) {
        PrefChanges batch;
        batch.swap(pending_);
        writing_ = true;
        inFlight_ = batch.size();
        const Clock::time_point started = Clock::now();
        lock.unlock();
        PrefWriteResult result = backend_->Write(batch);
        lock.lock();
        writing_ = false;
        inFlight_ = 0;
        for (std::string& note : result.notes) Say(std::move(note));
        if (result.failure.empty()) {
            if (failing_) Say("Preferences: saved to " + backend_->Describe() + " again; nothing kept meanwhile was lost.");
            failing_ = false;
            why_.clear();
            retryDelay_ = kFirstRetryDelay;
            if (!syncAt_) syncAt_ = Clock::now() + kSyncDelay;
            if (pending_.empty()) unsavedSince_.reset();
            else unsavedSince_ = started;
        } else {
            // A change made while the attempt ran is newer than the batch's and stays.
            for (auto& [key, value] : batch) pending_.try_emplace(key, value);
            if (!failing_) {
                Say("Preferences: could not save " + KeyList(batch) + " to " + backend_->Describe() + " (" +
                    result.failure + "); the game keeps the changes and tries again.");
            }
            failing_ = true;
            why_ = result.failure;
            retryAt_ = Clock::now() + retryDelay_;
            retryDelay_ = std::min<std::chrono::milliseconds>(retryDelay_ * 2, kRetryDelay);
        }
        ++attempts_;
        done_.notify_all();
    }
    if (syncAt_ && (force || Clock::now() >= *syncAt_)) {
        syncAt_.reset();
        lock.unlock();
        const std::string failure = backend_->Sync();
        lock.lock();
        if (!failure.empty()) {
            if (!syncFailing_) {
                Say("Preferences: could not sync " + backend_->Describe() + " (" + failure +
                    "); what was saved since may not survive a power cut until it can.");
            }
            syncFailing_ = true;
            if (!syncAt_) syncAt_ = Clock::now() + kRetryDelay;
        } else {
            syncFailing_ = false;
        }
    }
}

#if SNAKE_THREADS
void PreferenceStore::WorkerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_) {
        SaveRound(lock, false);
        if (closing_) break;
        std::optional<Clock::time_point> next = syncAt_;
        if (!pending_.empty()) {
            const Clock::time_point write = failing_ ? retryAt_ : Clock::now();
            next = next ? std::min(*next, write) : write;
        }
        if (next) wake_.wait_until(lock, *next);
        else wake_.wait(lock);
    }
}
#endif

void PreferenceStore::Pump() {
    if (!backend_) return;
    std::vector<std::string> lines;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (mode_ == SaveMode::Frame && !closed_) SaveRound(lock, false);
        lines.swap(messages_);
    }
    for (const std::string& line : lines) {
        if (report_) report_(line);
    }
}

void PreferenceStore::SyncSoon() {
    if (!backend_) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (syncAt_) syncAt_ = Clock::now();
    wake_.notify_one();
}

bool PreferenceStore::WaitForSaves(std::chrono::milliseconds limit) {
    if (!backend_) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto settled = [this] { return pending_.empty() && !writing_; };
    if (closed_ || settled()) return settled();
    if (mode_ == SaveMode::Frame) {
        SaveRound(lock, true);
        return settled();
    }
    // An attempt under way may have started before the latest writes; then the next one counts.
    const std::uint64_t enough = attempts_ + (writing_ && !pending_.empty() ? 2 : 1);
    retryAt_ = Clock::now();
    wake_.notify_one();
    done_.wait_for(lock, limit, [&] { return settled() || attempts_ >= enough; });
    return settled();
}

void PreferenceStore::Close() {
    if (!backend_) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (closed_) return;
        closing_ = true;
        wake_.notify_all();
    }
#if SNAKE_THREADS
    if (worker_.joinable()) worker_.join();
#endif
    std::vector<std::string> lines;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The exit's own attempt, whatever the last one said, and the sync of what is not synced yet.
        SaveRound(lock, true);
        if (!pending_.empty()) {
            Say("Preferences: at exit, could not save " + KeyList(pending_) + " to " + backend_->Describe() + " (" +
                why_ + "); those changes are lost.");
        }
        closed_ = true;
        lines.swap(messages_);
    }
    // Closing the file lets the profile go for the next copy of the game.
    backend_.reset();
    for (const std::string& line : lines) {
        if (report_) report_(line);
    }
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
