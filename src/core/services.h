#pragma once
// What the game needs from the world outside the engine. The platform layer implements these; the
// headless runner uses the recording versions below, so tests can see what was asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue.h"
#include "core/math.h"

namespace core {

class Engine;

// Draws the engine's scene; called once per frame in the render phase.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(Engine& engine) = 0;
};

// Plays clips by name on channels owned by audio sources. Without a device everything is silent.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(std::uint32_t channel, const std::string& clip, bool loop, float volume) = 0;
    virtual void Stop(std::uint32_t channel) = 0;
    virtual void SetMuted(std::uint32_t channel, bool muted) = 0;
    // A new volume for the channel's sound, playing or next (muting still wins).
    virtual void SetVolume(std::uint32_t /*channel*/, float /*volume*/) {}
    // Holds the channel's sound where it is, or lets it go on from there.
    virtual void SetPaused(std::uint32_t /*channel*/, bool /*paused*/) {}
    // The channel's source is gone: its sound stops and the device may reuse what it held.
    virtual void Release(std::uint32_t channel) { Stop(channel); }
};

// The store's token for one review request; it is good for one launch of that request's flow.
struct ReviewInfo {
    std::uint64_t id = 0;
};

// An answer the store gives later, on the main loop: poll `done`, then read the rest.
struct StoreOperation {
    bool done = false;
    int error = 0;    // 0: no error
    ReviewInfo info;  // a successful review request's token
};
using StoreTask = std::shared_ptr<const StoreOperation>;

// What the device was asked to do and did, in order; the automation dump and the tests read it.
struct ServiceJournal {
    std::vector<std::string> toasts;  // texts shown
    std::vector<std::string> pages;   // addresses handed to the opener (refused ones are not)
    int reviewRequests = 0;           // review flows requested
    int reviewPrompts = 0;            // launches the store answered with a prompt
    std::string analyticsStatus = "pending";  // until a dependency check has finished
};

// What the device answered on its own, outside the game's control: the player closed the review
// card, or the program that opens pages could not start (nothing was handed over) or ended in
// failure. A replay records each with the step it belongs to and a playback gives it back there.
struct DeviceAnswer {
    enum class Kind : std::uint8_t { ReviewClosed, PageNotStarted, PageFailed };
    Kind kind = Kind::ReviewClosed;
    std::string url, why;  // the pages': the address and the reason the log gives
    bool operator==(const DeviceAnswer&) const = default;
};

// Outside addresses the game may hand to the system: https pages, and file addresses
// (file:///absolute/path, %-escapes allowed) of regular files that exist. Anything else, including
// http, mailto, relative paths, spaces, control characters and addresses over 2048 bytes, is refused.
bool IsOpenableAddress(const std::string& address);
// The address as it may appear in a log line: control bytes escaped, long ones shortened.
std::string AddressForLog(const std::string& address);

// The toast a player sees when a page could not be opened; the log says why.
inline constexpr const char* kPageNotOpenedToast = N_("The page could not be opened");

class DeviceServices {
public:
    DeviceServices();
    // Joins the analytics workers still running.
    virtual ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // Opens the address outside the game when IsOpenableAddress allows it, else logs one refusal.
    // When the device has no way to open it, or its opener fails, the player gets a toast saying so
    // (now or in a later frame) and the log the reason.
    virtual void OpenUrl(const std::string& url) = 0;
    // A short message over whatever screen is up, for about two seconds.
    virtual void ShowToast(const std::string& text) = 0;
    virtual void SetScreenNeverSleeps(bool never) = 0;
    // Told after every frame whether a match is being played: a desktop keeps its screen saver off
    // only then (and only when the game asked for a screen that never sleeps), not on the menus.
    virtual void SetMatchRunning(bool running) { (void)running; }
    virtual bool IsMobile() const = 0;
    virtual bool IsAndroid() const = 0;
    virtual bool IsIos() const = 0;
    virtual bool InternetReachable() const = 0;
    // From now on InternetReachable answers `reachable` whatever the device says: a replay repeats
    // what the recorded device answered.
    virtual void SetInternetReachable(bool reachable) = 0;
    virtual void InitVibration() = 0;
    virtual void Vibrate(int milliseconds) = 0;
    // Whether the game runs in a window that can fill the screen (the desktop), and the switch.
    virtual bool CanFullScreen() const { return false; }
    virtual void SetFullScreen(bool /*on*/) {}

    // The store's in-app review, simulated alike on every platform we run on; only how a prompt
    // looks differs. Both answers arrive on the main loop in a later frame. A request fails with
    // `reviewRequestError` when that is not 0; a launch fails unless its token came from a
    // successful request and has not been launched yet. Whether a launch shows a prompt is the
    // store's decision, which the game never learns.
    StoreTask RequestReviewFlow();
    StoreTask LaunchReviewFlow(const ReviewInfo& info);
    int reviewRequestError = 0;

    // The analytics package's dependency check. It runs on a worker thread and calls `done` there,
    // once, with the status: "available" (the only good one) or the name of what is wrong. `done`
    // must touch no game state; it posts to the main loop (Engine::postQueue) instead.
    void CheckAnalyticsDependencies(std::function<void(const std::string& status)> done);
    // The status every later check reports, a word of letters (a setting of the run).
    void SetAnalyticsStatus(std::string status);

    // Main loop only.
    ServiceJournal journal() const;

    // The answers heard since the last call, in order; each has had its effect already.
    std::vector<DeviceAnswer> TakeAnswers() { return std::exchange(answers_, {}); }
    // Whether a review prompt stays up until the player closes it (the window's card) rather than
    // closing by itself.
    virtual bool ReviewWaitsForPlayer() const { return false; }
    // A playback from here on: the device gives no answers of its own, only the recorded ones
    // (PlayAnswer), and prompts for reviews as the recording's device did (`reviewWaits`).
    virtual void AnswerFromReplay(bool reviewWaits) {
        (void)reviewWaits;
        replaying_ = true;
    }
    // A recorded answer: a closed review card at once; a page's, for the OpenUrl of this frame that
    // did not start, or in the frame's posted phase for one that failed later.
    void PlayAnswer(const DeviceAnswer& answer);

    // The engine these services answer on: store answers go to its main loop, refusals to its log.
    // Engine::SetServices calls it.
    void Attach(Engine* engine) { engine_ = engine; }

protected:
    // The store decided to prompt for a review: show it and call `closed` on the main loop once the
    // player has dismissed it. False when no prompt can be shown; the launch then simply completes.
    virtual bool ShowReviewPrompt(std::function<void()> closed) = 0;

    // OpenUrl's check, shared by every platform: true when `url` may be opened; a refusal is logged.
    bool AcceptAddress(const std::string& url);
    // OpenUrl's answer when the address could not be opened: the toast, and `why` in the log.
    void PageNotOpened(const std::string& url, const std::string& why);
    // OpenUrl in a playback: true when the recording said that `url`'s opener could not start, which
    // is then told as it was.
    bool ReplayedNotStarted(const std::string& url);
    // Closes the review prompt that is up, as the player did (PlayAnswer).
    virtual void CloseReviewPrompt() {}
    // Kept for TakeAnswers, unless this is a playback (which records nothing).
    void Heard(DeviceAnswer answer) {
        if (!replaying_) answers_.push_back(std::move(answer));
    }
    bool replaying() const { return replaying_; }
    // Whether an engine is attached, so Later waits for its main loop rather than running at once.
    bool Attached() const { return engine_ != nullptr; }
    // Runs `task` on the attached engine's main loop in its next Posted phase (at once without one).
    void Later(std::function<void()> task);
    // A line in the attached engine's debug log.
    void Note(const std::string& line);

    // Platforms add the toasts and pages; the review counts and the analytics status are kept above.
    ServiceJournal journal_;
    // Headless runs must repeat exactly: the check's worker is joined before the call returns, so
    // its answer is always posted before the next frame.
    bool analyticsAnswersAtOnce_ = false;

private:
    struct Analytics;  // the setting, the workers and whether a check has finished

    Engine* engine_ = nullptr;
    std::uint64_t lastReviewToken_ = 0;
    std::vector<std::uint64_t> openReviewTokens_;  // requested, not launched yet
    std::unique_ptr<Analytics> analytics_;
    std::vector<DeviceAnswer> answers_;
    std::vector<DeviceAnswer> notStarted_;  // a playback's, for the OpenUrl calls of the coming frame
    bool replaying_ = false;
};

// Records every request and acts on none: the headless runner's and the tests' platform.
class RecordingServices : public DeviceServices {
public:
    RecordingServices() { analyticsAnswersAtOnce_ = true; }

    void OpenUrl(const std::string& url) override {
        if (!AcceptAddress(url) || ReplayedNotStarted(url)) return;
        if (opener == Opener::Missing) return PageNotOpened(url, "no program to open pages is installed");
        journal_.pages.push_back(url);
        if (opener == Opener::Fails) PageNotOpened(url, "the program that opens pages failed");
    }
    void ShowToast(const std::string& text) override { journal_.toasts.push_back(text); }
    void SetScreenNeverSleeps(bool never) override { screenNeverSleeps = never; }
    void SetMatchRunning(bool running) override { matchRunning = running; }
    bool IsMobile() const override { return mobile; }
    bool IsAndroid() const override { return mobile && android; }
    bool IsIos() const override { return mobile && !android; }
    bool InternetReachable() const override { return internet; }
    void SetInternetReachable(bool reachable) override { internet = reachable; }
    void InitVibration() override { vibrationInitialised = true; }
    bool CanFullScreen() const override { return !mobile; }
    bool ReviewWaitsForPlayer() const override { return reviewWaits_; }
    void AnswerFromReplay(bool reviewWaits) override {
        DeviceServices::AnswerFromReplay(reviewWaits);
        reviewWaits_ = reviewWaits;
    }
    void SetFullScreen(bool on) override { fullScreen = on; }
    void Vibrate(int milliseconds) override {
        // A desktop has no motor; only a (simulated) mobile device records the pulse.
        if (mobile) vibrations.push_back(milliseconds);
    }

    // The device's program that opens pages: there and working, not installed, or failing.
    enum class Opener : std::uint8_t { Works, Missing, Fails };
    Opener opener = Opener::Works;
    bool mobile = false;
    bool android = true;
    bool internet = false;
    bool reviewCard = false;  // the store prompts at every launch; the prompt closes a frame later
    bool screenNeverSleeps = false;
    bool matchRunning = false;
    bool vibrationInitialised = false;
    bool fullScreen = false;
    std::vector<int> vibrations;

protected:
    bool ShowReviewPrompt(std::function<void()> closed) override {
        // A playback of the window's card: up until the recorded close, one at a time as there.
        if (reviewWaits_) {
            if (heldReview_) return false;
            heldReview_ = std::move(closed);
            return true;
        }
        if (!reviewCard) return false;
        Later(std::move(closed));
        return true;
    }
    void CloseReviewPrompt() override {
        if (const std::function<void()> closed = std::exchange(heldReview_, {})) closed();
    }

private:
    bool reviewWaits_ = false;
    std::function<void()> heldReview_;
};

class SilentAudio : public AudioDevice {
public:
    void Play(std::uint32_t, const std::string&, bool, float) override {}
    void Stop(std::uint32_t) override {}
    void SetMuted(std::uint32_t, bool) override {}
};

}  // namespace core
