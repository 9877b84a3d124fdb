#include "app/runner/game.h"

#include <iostream>
#include <random>

#include "core/sqlite_prefs.h"
#include "scenes/game_scene.h"
#include "snakes/simple_joystick.h"

namespace app {

Game::Game(const Options& options, core::DeviceServices* services, core::AudioDevice* audio)
    : options_(options), engine_(std::make_unique<core::Engine>()) {
    core::Engine& e = *engine_;
    e.SetServices(services);
    e.SetAudio(audio);
    e.input().screenSize = core::Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    e.random().Seed(options.seedGiven ? options.seed : std::random_device{}());

    // Store messages matter to the player (lost progress), so they go to the terminal as well.
    // The engine pointer is cleared before the engine is torn down, so a late message is safe.
    const core::PrefReport report = [this](const std::string& text) {
        std::cerr << text << '\n';
        if (engine_) engine_->log().Line(text);
    };
    const std::string dir = ResolveProfileDir(options);
    if (dir.empty()) {
        report("Preferences: no home folder is known (HOME is not set); progress will not be saved this session.");
        prefs_ = std::make_unique<core::PreferenceStore>();
    } else {
        prefs_ = core::OpenPrefsFile(std::filesystem::path(dir) / core::kPrefsFileName, report).store;
    }
    core::PlayerPrefs::Use(prefs_.get());

    SimpleJoystick::autopilot = options.autoplay;

    scenes::RegisterScenes(e);
    e.LoadScene(scenes::kSplashScene);
}

Game::~Game() {
    // Components may still read the store while they are torn down.
    engine_.reset();
    core::PlayerPrefs::Use(nullptr);
    SimpleJoystick::autopilot = false;
}

void Game::Frame(double realElapsed) { engine_->Frame(realElapsed); }

}  // namespace app
