#include "app/runner/game.h"

#include <cstdlib>
#include <iostream>
#include <random>

#include "app/runner/dump.h"
#include "app/runner/keep_playing.h"
#include "core/catalogue.h"
#include "app/runner/script.h"
#include "core/dump_sections.h"
#include "core/profile_files.h"
#include "platform/sqlite_prefs.h"
#include "flow/game_manager.h"
#include "presentation/player_settings.h"
#include "presentation/settings_manager.h"
#include "scenes/data.h"
#include "scenes/game_scene.h"
#include "scenes/scene_parts.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake.h"

namespace app {

namespace {

ReplayEvent PointEvent(ReplayEvent::Kind kind, core::Vec2 a) {
    ReplayEvent event{kind};
    event.a = a;
    return event;
}

ReplayEvent InternetEvent(bool reachable) {
    ReplayEvent event{ReplayEvent::Kind::Internet};
    event.flag = reachable;
    return event;
}

ReplayEvent InputEventOf(const core::InputEvent& input) {
    ReplayEvent event{ReplayEvent::Kind::Input};
    event.input = input;
    return event;
}

}  // namespace

Options PlaybackOptions(Options options, const Replay& replay) {
    options.seed = replay.seed;
    options.seedGiven = true;
    options.screenWidth = replay.screenWidth;
    options.screenHeight = replay.screenHeight;
    options.dt = replay.dt;
    options.autoplay = replay.autoplay;
    return options;
}

Game::Game(const Options& options, core::DeviceServices* services, core::AudioDevice* audio)
    : options_(options.playback ? PlaybackOptions(options, *options.playback) : options),
      engine_(std::make_unique<core::Engine>()),
      playback_(options.playback) {
    core::Engine& e = *engine_;
    const std::string dir = ResolveProfileDir(options);
    e.SetServices(services);
    e.services().SetAnalyticsStatus(options.analytics);
    AddServiceInspectors(e);
    e.SetAudio(audio);
    e.input().screenSize = core::Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    // A replay needs the seed even when none was given, so it is drawn here.
    const std::uint64_t seed = options_.seedGiven ? options_.seed : std::random_device{}();
    e.random().Seed(seed);

    // A player's window (its own services, no script, on screen) lets network G's worker run on its
    // own clock; every other run steps it with the simulated real clock, so the same script always
    // gives the same run.
    // A recorded or replayed session is stepped too: its adverts' answers follow from its real time.
    const bool freeRunning = services && !options.headless && options.script.empty() && !options.offscreen &&
                             !options.recordSession && !playback_;
    // Read as every data file is, with its size and nesting limits and syntax errors by line.
    const scenes::DataFile adsFile = scenes::LoadData("ads.json");
    ads_ = std::make_unique<platform::HouseAds>(platform::ReadHouseAdSettings(adsFile),
                                                freeRunning ? platform::HouseAdWorker::Pace::free
                                                            : platform::HouseAdWorker::Pace::stepped);
    ads_->Attach(e);
    e.SetPostingHook([ads = ads_.get()] { ads->HandOver(); });
    core::AddInspector(e, "ads", [ads = ads_.get()] { return ads->Inspect(); });
    core::AddInspector(e, "saving", [] {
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
    if (playback_) {
        // A playback runs on a throw-away copy of the recorded progress and leaves the profile alone.
        prefs_ = std::make_unique<core::PreferenceStore>();
        for (const auto& [key, value] : playback_->prefs) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) prefs_->SetInt(key, *i);
            else prefs_->SetFloat(key, std::get<float>(value));
        }
        profileInUse = true;  // nor its log
    } else if (dir.empty()) {
        report("Preferences: no home folder is known (HOME is not set); progress will not be saved this session.");
        prefs_ = std::make_unique<core::PreferenceStore>();
    } else {
        platform::OpenedPrefs opened =
            platform::OpenPrefsFile(std::filesystem::path(dir) / platform::kPrefsFileName, report);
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

    SimpleJoystick::autopilot = options_.autoplay;
    // Each game is a launch of its own: no player snake has started in it yet, whatever an earlier
    // game of this process did (a replay's playback must start where its recording did).
    Snake::player = PlayerSnakeRef{};

    // A playback's device answers only as the recording's did.
    if (playback_) e.services().AnswerFromReplay(false);
    if (options_.recordSession && !playback_) {
        recording_ = std::make_unique<Replay>();
        recording_->version = SNAKE_VERSION;
        recording_->sceneData = SceneDataDigest();
        recording_->seed = seed;
        recording_->screenWidth = options_.screenWidth;
        recording_->screenHeight = options_.screenHeight;
        recording_->autoplay = options_.autoplay;
        recording_->dt = options_.dt;
        recording_->prefs = prefs_->All();
        keepLastReplay_ = prefs_->GetInt(PlayerSettings::kNoLastReplayKey) != 1;
        screenSeen_ = e.input().screenSize;
        internetSeen_ = e.services().InternetReachable();
        if (internetSeen_) Record(InternetEvent(true));
        if (e.services().ReviewWaitsForPlayer()) {
            ReplayEvent waits{ReplayEvent::Kind::ReviewWaits};
            waits.flag = true;
            Record(std::move(waits));
        }
    }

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

bool Game::Pause() {
    Record(ReplayEvent{ReplayEvent::Kind::Pause});
    return GameManager::instance && GameManager::instance->Pause();
}

void Game::Record(ReplayEvent event) {
    if (recording_) pending_.push_back(std::move(event));
}

void Game::RecordStepInputs() {
    const std::vector<core::InputEvent>& queue = engine_->input().queued();
    for (std::size_t i = queuedSeen_; i < queue.size(); ++i) Record(InputEventOf(queue[i]));
    queuedSeen_ = queue.size();
    const core::Vec2 screen = engine_->input().screenSize;
    if (screen.x != screenSeen_.x || screen.y != screenSeen_.y) Record(PointEvent(ReplayEvent::Kind::Screen, screen));
    screenSeen_ = screen;
    const bool internet = engine_->services().InternetReachable();
    if (internet != internetSeen_) Record(InternetEvent(internet));
    internetSeen_ = internet;
    RecordAnswers(pending_);
}

void Game::RecordAnswers(std::vector<ReplayEvent>& into) {
    for (core::DeviceAnswer& answer : engine_->services().TakeAnswers()) {
        ReplayEvent event{ReplayEvent::Kind::Answer};
        event.answer = std::move(answer);
        into.push_back(std::move(event));
    }
}

void Game::RecordFrameAnswers() {
    // What the device answered during the frame belongs to its step: a playback gives it back
    // before (an opener that did not start) or in (one that failed) that step's frame.
    if (recording_ && !recording_->steps.empty()) RecordAnswers(recording_->steps.back().events);
}

bool Game::Frame(double realElapsed) {
    prefs_->Pump();
    if (playback_) {
        if (replayEnded()) return false;
        const ReplayStep& step = playback_->steps[nextStep_++];
        for (const ReplayEvent& event : step.events) Apply(event);
        realElapsed = step.elapsed;
    } else if (recording_) {
        RecordStepInputs();
        recording_->steps.push_back({std::exchange(pending_, {}), realElapsed});
    }
    if (ads_->showing()) {
        // The player may leave the game from here: what is saved is synced now.
        if (!inBackground_) prefs_->SyncSoon();
        inBackground_ = true;
        engine_->AdvanceRealTime(realElapsed);
        RecordFrameAnswers();
        CheckReplayEnd();
        return false;
    }
    inBackground_ = false;
    // A paused frame runs no per-frame call; the save notice still follows the store.
    if (engine_->paused()) scenes::RefreshSaveNotice();
    engine_->Frame(realElapsed);
    queuedSeen_ = 0;  // the input phase took the queue
    engine_->services().SetMatchRunning(MatchRunning(*engine_));
    RecordFrameAnswers();
    KeepLastReplay();
    CheckReplayEnd();
    return true;
}

void Game::CheckReplayEnd() {
    if (!replayEnded() || !playback_->endState || !diverged_.empty()) return;
    if (StateDigest(DumpState(*engine_, {})) != *playback_->endState) {
        diverged_ = "the replay ends in another state than its recording did (frame " +
                    std::to_string(engine_->clock().frame) + "): this build plays it differently";
    }
}

void Game::KeepLastReplay() {
    if (options_.lastReplay.empty() || !recording_) return;
    // A match is on from Play to the game-over screen, the continue offer included.
    const GameManager* gm = GameManager::instance;
    const bool onMatch = MatchRunning(*engine_) ||
                         (gm && gm->doOrDieCanvas && gm->doOrDieCanvas->activeInHierarchy());
    const bool changed = onMatch != onMatchScreen_;
    onMatchScreen_ = onMatch;
    // The Settings switch applies from the next match on, never to half of one.
    if (changed && onMatch) keepLastReplay_ = prefs_->GetInt(PlayerSettings::kNoLastReplayKey) != 1;
    if (changed) SaveLastReplay();
}

void Game::SaveLastReplay() {
    if (options_.lastReplay.empty() || !recording_ || !keepLastReplay_) return;
    const std::filesystem::path file(options_.lastReplay);
    std::string why = core::MakePrivateFolder(file.parent_path());
    if (why.empty()) why = SaveRecording(file.string());
    if (!why.empty() && !lastReplayFailed_) engine_->log().Line("Replay: " + why + "; the last match's replay is not kept");
    lastReplayFailed_ = !why.empty();
}

void Game::AdvanceRealTime(double seconds) {
    ReplayEvent event{ReplayEvent::Kind::RealTime};
    event.seconds = seconds;
    Record(std::move(event));
    engine_->AdvanceRealTime(seconds);
}

void Game::SetJoystickAxes(float h, float v) {
    Record(PointEvent(ReplayEvent::Kind::Axes, {h, v}));
    if (SimpleJoystick::instance) SimpleJoystick::instance->SetAxes(h, v);
}

bool Game::KeepPlaying() {
    // A call that pressed nothing changed nothing, so only presses are kept.
    const bool pressed = app::KeepPlaying(*engine_);
    if (pressed) Record(ReplayEvent{ReplayEvent::Kind::KeepPlaying});
    return pressed;
}

bool Game::AdCardPointer(platform::HouseAds::Pointer kind, std::int64_t pointer, core::Vec2 at, core::Vec2 screen) {
    ReplayEvent event = PointEvent(ReplayEvent::Kind::AdPointer, at);
    event.b = screen;
    event.pointer = pointer;
    event.phase = static_cast<std::uint8_t>(kind);
    Record(std::move(event));
    return ads_->CardPointer(kind, pointer, at, screen);
}

bool Game::AdCardBack() {
    Record(ReplayEvent{ReplayEvent::Kind::AdBack});
    return ads_->CardBack();
}

bool Game::PressAdClose(core::Vec2 screen) {
    ReplayEvent event{ReplayEvent::Kind::AdClose};
    event.b = screen;
    Record(std::move(event));
    return ads_->PressClose(screen);
}

void Game::RecordCommand(const std::string& line) {
    ReplayEvent event{ReplayEvent::Kind::Command};
    event.text = line;
    Record(std::move(event));
}

void Game::Apply(const ReplayEvent& event) {
    using K = ReplayEvent::Kind;
    core::Engine& e = *engine_;
    switch (event.kind) {
        case K::Input: e.input().Push(event.input); break;
        case K::Axes: SetJoystickAxes(event.a.x, event.a.y); break;
        case K::Screen: e.input().screenSize = event.a; break;
        case K::Internet: e.services().SetInternetReachable(event.flag); break;
        case K::RealTime: e.AdvanceRealTime(event.seconds); break;
        case K::Pause: Pause(); break;
        case K::KeepPlaying: app::KeepPlaying(e); break;
        case K::AdPointer:
            ads_->CardPointer(static_cast<platform::HouseAds::Pointer>(event.phase), event.pointer, event.a, event.b);
            break;
        case K::AdBack: ads_->CardBack(); break;
        case K::AdClose: ads_->PressClose(event.b); break;
        case K::Command:
            if (commands_) commands_(event.text);
            break;
        case K::ReviewWaits: e.services().AnswerFromReplay(event.flag); break;
        case K::Answer: e.services().PlayAnswer(event.answer); break;
    }
}

int Game::FinishRun(int status) {
    SaveLastReplay();
    if (!diverged_.empty()) {
        std::cerr << "snake-arena: --replay: " << diverged_ << std::endl;
        if (status == kExitOk) status = kExitExpectFailed;
    }
    if (options_.record.empty()) return status;
    const std::string why = SaveRecording(options_.record);
    if (why.empty()) return status;
    std::cerr << "snake-arena: --record: " << why << std::endl;
    return status == kExitOk ? kExitNotWritten : status;
}

std::string Game::SaveRecording(const std::string& file) {
    if (!recording_) return {};
    recording_->endState = StateDigest(DumpState(*engine_, {}));
    return WriteReplayFile(file, *recording_);
}

}  // namespace app
