#pragma once
// One running game: engine, preference store and services, the debug log's file, scenes registered
// and the splash loaded. Both the headless runner and the window runner drive a Game.

#include <functional>
#include <memory>

#include "app/runner/options.h"
#include "app/runner/replay.h"
#include "core/engine.h"
#include "platform/house_ads.h"

namespace app {

class Game {
public:
    // Without `services` the engine's recording services are used (headless); without `audio`,
    // silence.
    Game(const Options& options, core::DeviceServices* services = nullptr, core::AudioDevice* audio = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    core::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    core::PreferenceStore& prefs() { return *prefs_; }

    // One engine frame after `realElapsed` seconds of real time (plus per-frame hooks such as
    // autoplay). While an advert is on screen the game is in the background: real time passes and
    // no frame runs; then false.
    bool Frame(double realElapsed);
    // The player looked away: the window lost focus or was hidden, the browser tab was hidden. A
    // match being played pauses (its "Paused" card waits for Resume); anywhere else nothing
    // changes. True when it paused the match.
    bool Pause();
    // The house advert networks (assets/ads.json), on the engine's real clock.
    platform::HouseAds& ads() { return *ads_; }

    // ---- what reaches the game from outside a frame ----
    // The runners hand every input that is not queued for the input phase through these, so a
    // recording holds it and a playback repeats it (docs/replays.md).
    void AdvanceRealTime(double seconds);
    void SetJoystickAxes(float h, float v);
    bool KeepPlaying();
    bool AdCardPointer(platform::HouseAds::Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen);
    bool AdCardBack();
    bool PressAdClose(core::Vec2 screen);
    // A script line that changed the game (see IsReplayCommand), once it has run.
    void RecordCommand(const std::string& line);

    // ---- replays ----
    // Recording: the session so far, with the prefs as they were at the start; null when off.
    const Replay* recording() const { return recording_.get(); }
    // Writes the session so far to `file`; empty on success, else one line saying why not.
    std::string SaveRecording(const std::string& file);
    // At the end of a run: the session to --record's file and to the last replay, and a playback
    // that ended in another state than its recording said so. Each fault is one line on standard
    // error and makes an OK `status` 1; returns the run's status.
    int FinishRun(int status);
    // Playing back (--replay): each Frame plays the replay's next step, whatever it is given.
    bool replaying() const { return playback_ != nullptr; }
    // The replay has no more steps: Frame does nothing now.
    bool replayEnded() const { return playback_ && nextStep_ >= playback_->steps.size(); }
    // The replay ended in another state than its recording did: one line saying so, else empty.
    const std::string& replayDiverged() const { return diverged_; }
    std::size_t replayStep() const { return nextStep_; }
    std::size_t replayLength() const { return playback_ ? playback_->steps.size() : 0; }
    // The real time of step `i` of the replay (the window waits it out), 0 past its end.
    double StepSeconds(std::size_t i) const { return i < replayLength() ? playback_->steps[i].elapsed : 0.0; }
    double NextStepSeconds() const { return StepSeconds(nextStep_); }
    // Runs a replay's script lines (the script runner's RunLine).
    void SetCommandRunner(std::function<void(const std::string&)> run) { commands_ = std::move(run); }

private:
    void Record(ReplayEvent event);
    void Apply(const ReplayEvent& event);
    void RecordStepInputs();
    // The device's answers since the last look, as events; those of a frame go with its step.
    void RecordAnswers(std::vector<ReplayEvent>& into);
    void RecordFrameAnswers();
    void KeepLastReplay();
    void SaveLastReplay();
    void CheckReplayEnd();

    Options options_;
    std::unique_ptr<core::LogFile> logFile_;  // none when no profile folder is known
    std::unique_ptr<core::PreferenceStore> prefs_;
    std::unique_ptr<core::Engine> engine_;
    std::unique_ptr<platform::HouseAds> ads_;  // after the engine, whose queue may hold its answers
    bool inBackground_ = false;

    std::unique_ptr<Replay> recording_;
    std::vector<ReplayEvent> pending_;  // since the last step
    std::size_t queuedSeen_ = 0;        // input events of the queue already recorded
    core::Vec2 screenSeen_{0.0f};
    bool internetSeen_ = false;
    std::shared_ptr<const Replay> playback_;
    std::size_t nextStep_ = 0;
    std::function<void(const std::string&)> commands_;
    std::string diverged_;
    bool onMatchScreen_ = false;       // the in-game or continue screen was up after the last frame
    bool lastReplayFailed_ = false;    // said once
    bool keepLastReplay_ = true;       // the preference as the current (or last) match began
};

// The options of a playback: the replay's seed, screen, frame time and autoplay in place of the
// command line's.
Options PlaybackOptions(Options options, const Replay& replay);

// Runs the game with no window, driven by the script of the options; returns the exit status.
int RunHeadless(const Options& options);

}  // namespace app
