#pragma once
// One running game: engine, preference store and services, the debug log's file, scenes registered
// and the splash loaded. Both the headless runner and the window runner drive a Game.

#include <memory>

#include "app/runner/options.h"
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

private:
    Options options_;
    std::unique_ptr<core::LogFile> logFile_;  // none when no profile folder is known
    std::unique_ptr<core::PreferenceStore> prefs_;
    std::unique_ptr<core::Engine> engine_;
    std::unique_ptr<platform::HouseAds> ads_;  // after the engine, whose queue may hold its answers
    bool inBackground_ = false;
};

// Runs the game with no window, driven by the script of the options; returns the exit status.
int RunHeadless(const Options& options);

}  // namespace app
