/*
 * Decides which addresses may leave the game and supplies the parts of the device services that
 * every platform shares. Review requests and launches each return a shared operation that is
 * filled in later through Later, which posts to the attached engine or runs at once without one;
 * tokens link a launch to its request. Dependency checks run on worker threads that reach this
 * object's state only through shared atomic flags. In a playback, PlayAnswer has to store an
 * opener failure before the OpenUrl call that consumes it.
 */
#include "core/services.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/engine.h"

namespace core {

namespace {

constexpr std::size_t kMaxAddress = 2048;
// A launch whose token the store did not hand out, or has already launched.
constexpr int kReviewTokenInvalid = 2;
// Tokens of requests that were never launched (the routine was stopped) are forgotten after a few.
constexpr std::size_t kOpenTokensKept = 8;

// Searching backwards from position 0 can match only at the start, so a long address is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file address with its %-escapes undone; false when an escape is malformed or
// stands for a control byte.
bool DecodeFilePath(const std::string& encoded, std::string& path) {
    // On a false return, path holds whatever was decoded so far, so callers must check the result
    // before using it.
    path.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        // Both digits must exist: in "a%4" the escape is at 1 and 1 + 2 reaches the size 3, so it
        // is refused, while "%41" passes.
        if (i + 2 >= encoded.size()) return false;
        const int hi = HexDigit(encoded[i + 1]), lo = HexDigit(encoded[i + 2]);
        if (hi < 0 || lo < 0) return false;
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        // The caller's printable check saw only the escaped text, so "%0a" gets this far and is
        // caught as 10. Bytes from 0x80 up pass, which lets UTF-8 names through.
        if (byte < 0x20 || byte == 0x7f) return false;
        path += static_cast<char>(byte);
        i += 2;
    }
    return true;
}

}  // namespace

bool IsOpenableAddress(const std::string& address) {
    if (address.empty() || address.size() > kMaxAddress) return false;
    // Printable ASCII only: no spaces, no control bytes; anything else must come %-escaped.
    for (unsigned char c : address) {
        if (c < 0x21 || c > 0x7e) return false;
    }
    if (StartsWith(address, "https://")) {
        const std::string rest = address.substr(8);
        return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
    if (StartsWith(address, "file:///")) {
        std::string path;
        if (!DecodeFilePath(address.substr(7), path)) return false;
        std::error_code ec;
        // With the error code overload, a path that cannot be examined counts as not a regular
        // file instead of throwing.
        return std::filesystem::is_regular_file(path, ec);
    }
    return false;
}

std::string AddressForLog(const std::string& address) {
    // The limit counts input bytes; each escaped byte takes four characters, so the output can be
    // longer.
    constexpr std::size_t kShown = 200;
    std::string out;
    for (std::size_t i = 0; i < address.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kShown) out += "... (" + std::to_string(address.size()) + " bytes)";
    return out;
}

// ---- the device services' shared part ----

struct DeviceServices::Analytics {
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::string status = "available";
    // Written by a worker, read by the main loop: set once the first check has finished.
    std::shared_ptr<std::atomic<bool>> checked = std::make_shared<std::atomic<bool>>(false);
    std::vector<Worker> workers;

    // Finished workers are joined when the next check starts, so a long run keeps few threads.
    void Reap() {
        std::erase_if(workers, [](Worker& w) {
            if (!w.finished->load(std::memory_order_acquire)) return false;
            // The flag is the worker's last store, so this join waits only for the thread to exit.
            w.thread.join();
            return true;
        });
    }
};

DeviceServices::DeviceServices() : analytics_(std::make_unique<Analytics>()) {}

DeviceServices::~DeviceServices() {
    // Finished workers not yet reaped are joinable too, and destroying a joinable std::thread
    // would terminate the program.
    for (Analytics::Worker& w : analytics_->workers) w.thread.join();
}

StoreTask DeviceServices::RequestReviewFlow() {
    ++journal_.reviewRequests;
    auto op = std::make_shared<StoreOperation>();
    const int error = reviewRequestError;
    ReviewInfo info;
    if (error == 0) {
        info.id = ++lastReviewToken_;
        openReviewTokens_.push_back(info.id);
        // A ninth open token pushes out the oldest, whose launch would then fail as invalid.
        if (openReviewTokens_.size() > kOpenTokensKept) openReviewTokens_.erase(openReviewTokens_.begin());
    }
    Later([op, error, info] {
        op->error = error;
        op->info = info;
        // Set last, so a poller that sees done finds the error and token already filled in.
        op->done = true;
    });
    return op;
}

StoreTask DeviceServices::LaunchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<StoreOperation>();
    const auto open = std::find(openReviewTokens_.begin(), openReviewTokens_.end(), info.id);
    if (info.id == 0 || open == openReviewTokens_.end()) {
        Later([op] {
            op->error = kReviewTokenInvalid;
            op->done = true;
        });
        return op;
    }
    // Spent before the prompt is tried, so a second launch with this token fails even if no prompt
    // appears.
    openReviewTokens_.erase(open);
    auto finish = [op] { op->done = true; };
    // The prompt gets a copy of finish, leaving the original usable when none is shown. Both
    // outcomes end with error 0, so the caller cannot tell them apart.
    if (ShowReviewPrompt(finish)) ++journal_.reviewPrompts;
    else Later(std::move(finish));
    return op;
}

void DeviceServices::SetAnalyticsStatus(std::string status) { analytics_->status = std::move(status); }

void DeviceServices::CheckAnalyticsDependencies(std::function<void(const std::string& status)> done) {
    Analytics& a = *analytics_;
    a.Reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The worker owns copies of everything it reads, so these services may change meanwhile.
    auto check = [status = a.status, checked = a.checked, finished, done = std::move(done)] {
        // Stored before the callback, so code reacting to the answer no longer reads "pending"
        // from the journal.
        checked->store(true, std::memory_order_release);
        done(status);
        finished->store(true, std::memory_order_release);
    };
    std::thread worker;
    try {
        // The thread takes a copy of check; moving it in would leave nothing dependable for the
        // fallback to call.
        worker = std::thread(check);
    } catch (const std::system_error&) {
        // No thread to be had: the answer is the same, only it comes from here.
        check();
        return;
    }
    if (analyticsAnswersAtOnce_) {
        worker.join();
        return;
    }
    a.workers.push_back({std::move(worker), std::move(finished)});
}

ServiceJournal DeviceServices::journal() const {
    ServiceJournal j = journal_;
    j.analyticsStatus = analytics_->checked->load(std::memory_order_acquire) ? analytics_->status : "pending";
    return j;
}

bool DeviceServices::AcceptAddress(const std::string& url) {
    if (IsOpenableAddress(url)) return true;
    Note("OpenUrl: refused \"" + AddressForLog(url) + "\" (only https addresses and existing files are opened)");
    return false;
}

void DeviceServices::PageNotOpened(const std::string& url, const std::string& why) {
    Note("OpenUrl: cannot open \"" + AddressForLog(url) + "\": " + why);
    ShowToast(Tr(kPageNotOpenedToast));
}

bool DeviceServices::ReplayedNotStarted(const std::string& url) {
    const auto told = std::find_if(notStarted_.begin(), notStarted_.end(), [&](const DeviceAnswer& a) { return a.url == url; });
    if (told == notStarted_.end()) return false;
    // Copied out first because the erase below invalidates the iterator.
    const std::string why = told->why;
    notStarted_.erase(told);
    PageNotOpened(url, why);
    return true;
}

void DeviceServices::PlayAnswer(const DeviceAnswer& answer) {
    switch (answer.kind) {
        case DeviceAnswer::Kind::ReviewClosed: CloseReviewPrompt(); break;
        case DeviceAnswer::Kind::PageNotStarted: notStarted_.push_back(answer); break;
        case DeviceAnswer::Kind::PageFailed:
            // The answer is captured by value because the task may run after the caller's object
            // is gone.
            Later([this, answer] { PageNotOpened(answer.url, answer.why); });
            break;
    }
}

void DeviceServices::Later(std::function<void()> task) {
    // Without an engine the task runs inside the caller, so an operation may already be done when
    // it is returned.
    if (engine_) engine_->Post(std::move(task));
    else task();
}

void DeviceServices::Note(const std::string& line) {
    if (engine_) engine_->log().Line(line);
}

}  // namespace core
