#include "app/runner/game.h"

#include <cstdlib>
#include <iostream>
#include <random>

#include "app/runner/dump.h"
#include "app/runner/keep_playing.h"
#include "core/catalogue.h"
#include "core/sqlite_prefs.h"
#include "flow/game_manager.h"
#include "presentation/player_settings.h"
#include "presentation/settings_manager.h"
#include "scenes/data.h"
#include "scenes/game_scene.h"
#include "scenes/scene_parts.h"
#include "snakes/simple_joystick.h"

namespace app {

Game::Game(const Options& options, core::DeviceServices* services, core::AudioDevice* audio)
    : options_(options), engine_(std::make_unique<core::Engine>()) {
    core::Engine& e = *engine_;
    const std::string dir = ResolveProfileDir(options);
    e.SetServices(services);
    e.services().SetAnalyticsStatus(options.analytics);
    AddServiceInspectors(e);
    e.SetAudio(audio);
    e.input().screenSize = core::Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    e.random().Seed(options.seedGiven ? options.seed : std::random_device{}());

    // A player's window (its own services, no script, on screen) lets network G's worker run on its
    // own clock; every other run steps it with the simulated real clock, so the same script always
    // gives the same run.
    const bool freeRunning = services && !options.headless && options.script.empty() && !options.offscreen;
    // Read as every data file is, with its size and nesting limits and syntax errors by line.
    const scenes::DataFile adsFile = scenes::LoadData("ads.json");
    ads_ = std::make_unique<platform::HouseAds>(platform::ReadHouseAdSettings(adsFile.json(), adsFile.file()),
                                                freeRunning ? platform::HouseAdWorker::Pace::free
                                                            : platform::HouseAdWorker::Pace::stepped);
    ads_->Attach(e);
    e.SetPostingHook([ads = ads_.get()] { ads->HandOver(); });
    e.AddInspector("ads", [ads = ads_.get()] { return ads->Inspect(); });
    e.AddInspector("saving", [] {
        const core::SaveStatus s = core::PlayerPrefs::Get().status();
        return nlohmann::json{{"pending", s.pending}, {"failing", s.failing}, {"notice", core::ShowsSaveNotice(s)}};
    });

    // Store messages matter to the player (lost progress), so they always reach the terminal: here,
    // or through the log when it is copied there. The engine pointer is cleared before the engine
    // is torn down, so a late message (the exit's line) goes to the log's file directly.
    const core::PrefReport report = [this](const std::string& text) {
        if (!options_.verbose || !engine_) std::cerr << text << '\n';
        if (engine_) engine_->log().Line(text);
        else if (logFile_) logFile_->Write(text);
    };
    bool profileInUse = false;
    if (dir.empty()) {
        report("Preferences: no home folder is known (HOME is not set); progress will not be saved this session.");
        prefs_ = std::make_unique<core::PreferenceStore>();
    } else {
        core::OpenedPrefs opened = core::OpenPrefsFile(std::filesystem::path(dir) / core::kPrefsFileName, report);
        profileInUse = opened.inUse;
        prefs_ = std::move(opened.store);
    }

    // The debug log is for us, not the player: it goes to its file (ResolveLogDir), and to the
    // terminal only when asked. It is opened after the store, so a second copy on a profile in use
    // leaves the first copy's log alone; what was logged before it opened is written first.
    if (const std::string logDir = ResolveLogDir(options); !logDir.empty() && !profileInUse) {
        logFile_ = std::make_unique<core::LogFile>(std::filesystem::path(logDir) / core::kLogFileName,
                                                   std::filesystem::path(logDir) / core::kPreviousLogFileName);
    }
    const auto sink = [file = logFile_.get(), verbose = options.verbose](const std::string& line) {
        if (file) file->Write(line);
        if (verbose) std::cerr << line << '\n';
    };
    for (const std::string& line : e.log().Lines()) sink(line);
    e.log().SetSink(sink);
    if (logFile_ && !logFile_->open()) e.log().Line("Log: " + logFile_->error() + "; the log is kept in memory only");
    core::PlayerPrefs::Use(prefs_.get());

    // The language: --language, else the one chosen in Settings, else the system's. The browser
    // build's C library fills LANG from the browser's language, so the same lookup serves there.
    PlayerSettings::UseLog(&e.log());
    core::Translator::SetSystemLanguage(core::SystemLanguage([](const char* name) { return std::getenv(name); }));
    SettingsManager::ApplyLanguage(e.log(), PlayerSettings::GetLanguage(), core::MatchLanguage(options.language));

    SimpleJoystick::autopilot = options.autoplay;

    core::AdNetworks::Use(&ads_->networks());
    scenes::RegisterScenes(e);
    e.LoadScene(scenes::kSplashScene);
}

Game::~Game() {
    // Components may still read the store while they are torn down; then the store saves what is
    // left, once more, and says what it could not.
    engine_.reset();
    prefs_->Close();
    core::AdNetworks::Use(nullptr);
    core::PlayerPrefs::Use(nullptr);
    PlayerSettings::UseLog(nullptr);
    core::Translator::UseCatalogue("en", {});
    SimpleJoystick::autopilot = false;
}

bool Game::Pause() { return GameManager::instance && GameManager::instance->Pause(); }

bool Game::Frame(double realElapsed) {
    prefs_->Pump();
    if (ads_->showing()) {
        // The player may leave the game from here: what is saved is synced now.
        if (!inBackground_) prefs_->SyncSoon();
        inBackground_ = true;
        engine_->AdvanceRealTime(realElapsed);
        return false;
    }
    inBackground_ = false;
    // A paused frame runs no per-frame call; the save notice still follows the store.
    if (engine_->paused()) scenes::RefreshSaveNotice();
    engine_->Frame(realElapsed);
    engine_->services().SetMatchRunning(MatchRunning(*engine_));
    return true;
}

}  // namespace app
