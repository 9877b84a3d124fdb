// The window runner: the same Game as the headless runner, drawn by SDL, fed by the player's
// mouse, keyboard and touches through the input mapper, with real frame times. In this file:
//   helpers           key names, the back key, mouse buttons, the joystick's link, --stats
//   scripts, replays  a script run in the window, and a replay watched at its pace
//   WindowLoop        everything a player's window run holds, on the heap: opening, one pass
//                     of the loop (events, then a frame), the events by kind, and the finish
//   RunWindow         the loop handed to the platform's main loop (the browser's frame callback)

#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "app/runner/game.h"
#include "app/runner/headless.h"
#include "app/runner/keep_playing.h"
#include "app/runner/script.h"
#include "core/catalogue.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"
#include "platform/desktop_services.h"
#include "platform/display.h"
#include "platform/gamepads.h"
#include "platform/layout_zoom.h"
#include "platform/main_loop.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_renderer.h"
#include "presentation/player_settings.h"
#include "presentation/settings_manager.h"
#include "snakes/simple_joystick.h"
#if defined(__EMSCRIPTEN__)
#include "app/web/automation.h"
#endif

namespace app {

namespace {

std::string KeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_w: return "W";
        case SDLK_a: return "A";
        case SDLK_s: return "S";
        case SDLK_d: return "D";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_SPACE: return "Space";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return "Shift";
        default: return SDL_GetKeyName(key);
    }
}

// The phone's back key (Escape, a pad's B): it closes what the platform shows over the game, the
// advert's card first, then the store's rating card. False when neither is up.
bool Back(Game& game, platform::DesktopServices& services) { return game.AdCardBack() || services.CardCancel(); }

core::MouseButton Button(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return core::MouseButton::Left;
    if (b == SDL_BUTTON_RIGHT) return core::MouseButton::Right;
    return core::MouseButton::Other;
}

core::JoystickLink JoystickOf(Game& game) {
    return core::JoystickLink{
        [&game]() -> std::optional<core::Rect> {
            const SimpleJoystick* j = SimpleJoystick::instance;
            if (!j || !j->IsActiveAndEnabled()) return std::nullopt;
            return core::WidgetRect(*j, game.engine().input().screenSize);
        },
        [&game](float h, float v) { game.SetJoystickAxes(h, v); }};
}

void PrintStats(std::vector<double> work, std::vector<double> interval, const platform::SdlRenderer& renderer,
                const std::string& rendererName) {
    if (work.empty()) return;
    const auto pct = [](std::vector<double>& v, double p) {
        std::sort(v.begin(), v.end());
        const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
        return v[i];
    };
    std::printf("frames %zu on %s renderer\n", work.size(), rendererName.c_str());
    std::printf("frame work ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(work, 0.5), pct(work, 0.9), pct(work, 0.99),
                pct(work, 1.0));
    if (!interval.empty()) {
        std::printf("frame interval ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(interval, 0.5), pct(interval, 0.9),
                    pct(interval, 0.99), pct(interval, 1.0));
    }
    const core::DrawList& l = renderer.lastList();
    std::printf("last frame: %zu sprites drawn, %d culled, %zu vertices, %d draw calls\n", l.sprites.size(), l.culled,
                l.vertices.size(), renderer.lastDrawCalls());
}

// The title is in the player's language, which Settings may change at any frame.
void ShowTitle(platform::Display& display, core::Log& log) {
    const std::string title = core::Tr("Snake Arena");
    if (title == display.title()) return;
    display.SetTitle(title);
    log.Line("Window: titled \"" + title + "\"");
}

// A script drives the window as it drives the headless runner, one fixed frame at a time, and
// `screenshot FILE` pictures what the player would see at that point.
int RunWindowScript(Game& game, platform::Display& display, platform::SdlRenderer& renderer,
                    platform::DesktopServices& services) {
    const Options& options = game.options();
    core::Engine& engine = game.engine();
    ScriptRunner runner(game, std::cout, std::cerr, options.frames);
    runner.SetWindow({[&game, &engine, &display, &services] {
                          // Window events are drained so the window stays responsive; the script is the only input.
                          SDL_Event e;
                          while (SDL_PollEvent(&e)) {
                              if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) Back(game, services);
                              // Closing the window ends the script run as the game's own Quit would.
                              if (e.type == SDL_QUIT) engine.RequestQuit();
                          }
                          engine.input().screenSize = display.pixelSize();
                          engine.input().layoutZoom = platform::LayoutZoom();
                          ShowTitle(display, engine.log());
                      },
                      [&renderer](const std::string& shot) { renderer.CaptureNextFrame(shot); },
                      [&renderer] { return renderer.captureProblem(); },
                      [&renderer, &engine] { renderer.Render(engine); }});
    return runner.RunNamed(options.script);
}

// Real time in whole microseconds, so a recording holds each step exactly in a few bytes.
double WholeMicroseconds(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Watching a replay: its steps at their recorded pace, twice as fast, or paused. Space pauses and
// plays on, 1 and 2 set the speed, Escape or closing the window stops; the player's own input does
// not reach the game. At the end the last picture stays until the window is closed (offscreen
// runs stop there).
int WatchReplay(Game& game, platform::Display& display, platform::SdlRenderer& renderer) {
    core::Engine& engine = game.engine();
    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0.0, speed = 1.0;
    bool paused = false, running = true, told = false;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type != SDL_KEYDOWN || e.key.repeat) continue;
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE) running = false;
            else if (key == SDLK_SPACE || key == SDLK_p) paused = !paused;
            else if (key == SDLK_1) speed = 1.0;
            else if (key == SDLK_2) speed = 2.0;
            else if (key == SDLK_F11) display.ToggleFullscreen();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Offscreen there is nobody to wait for: one step per pass.
        owed = display.offscreen() ? game.NextStepSeconds() : owed + (paused ? 0.0 : static_cast<double>(now - last) / tick * speed);
        last = now;
        // A slow machine catches up a few steps at a time rather than falling ever further behind;
        // only the last of them is drawn, so 2x is not held to the display's rate.
        int due = 0;
        for (double left = owed; due < 8 && game.replayStep() + due < game.replayLength() &&
                                 left >= game.StepSeconds(game.replayStep() + due);
             ++due) {
            left -= game.StepSeconds(game.replayStep() + due);
        }
        for (int n = 0; n < due; ++n) {
            owed -= game.NextStepSeconds();
            engine.SetRenderer(n + 1 == due ? &renderer : nullptr);
            if (!game.Frame(0.0) && n + 1 == due) renderer.Render(engine);
        }
        engine.SetRenderer(&renderer);
        if (due == 0 && !paused) SDL_Delay(1);
        if (game.replayEnded()) {
            if (!told) std::cout << "Replay ended at frame " << engine.clock().frame << std::endl;
            told = true;
            if (display.offscreen()) running = false;
            owed = 0.0;
        }
        if (paused || game.replayEnded()) {
            renderer.Render(engine);
            SDL_Delay(15);
        }
        if (engine.quitRequested()) running = false;
    }
    return kExitOk;
}

// Everything a window run holds, on the heap: the browser's frame loop calls Step long after
// RunWindow's own frame is gone.
class WindowLoop {
public:
    explicit WindowLoop(const Options& options) : options_(options) {}
    ~WindowLoop() {
        if (engine_) engine_->SetRenderer(nullptr);
        log_.Connect(nullptr);
    }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window and starts the game; kNoDisplay when there is no display.
    int Open() {
        std::string error;
        platform::DisplayOptions shown{options_.screenWidth, options_.screenHeight, options_.offscreen,
                                       options_.fullscreen, !options_.stats};
        if (!display_.Open(shown, error)) {
            std::cout << "No display (" << error << "): running a short headless demo instead." << std::endl;
            return kNoDisplay;
        }
        const std::filesystem::path assets = platform::GeneratedAssetDir();
        if (!display_.SetIcon((assets / "icon" / "snake-arena.png").string(), error)) log_.Line("Window: " + error);
        // Offscreen runs are for pictures and tests: no sound card needed.
        if (!options_.offscreen) audio_ = std::make_unique<platform::SdlAudio>(assets, log_);
        game_ = std::make_unique<Game>(options_, &services_, audio_.get());
        engine_ = &game_->engine();
        // Settings' full screen is the window's; a stored choice applies from the start (offscreen
        // pictures keep their size).
        services_.fullScreenSwitch = [this](bool on) { display_.SetFullscreen(on); };
        if (!options_.offscreen && !options_.fullscreen && PlayerSettings::GetFullScreen() == 1) display_.SetFullscreen(true);
        log_.Connect([engine = engine_](const std::string& line) { engine->log().Line(line); });
        ShowTitle(display_, engine_->log());
        renderer_ = std::make_unique<platform::SdlRenderer>(display_.renderer(), assets, log_, &services_);
        engine_->SetRenderer(renderer_.get());
        renderer_->SetAdverts(&game_->ads());
        mapper_ = std::make_unique<core::InputMapper>(engine_->input());
        mapper_->SetJoystick(JoystickOf(*game_));
        return 0;
    }

    // A script run, or a replay watched: the loop's own frames are not needed. The page never
    // blocks in a loop of its own: it plays a replay through its automation instead.
#if defined(__EMSCRIPTEN__)
    bool Scripted() const { return !options_.script.empty(); }
#else
    bool Scripted() const { return !options_.script.empty() || game_->replaying(); }
#endif
    int RunScript() {
        return game_->FinishRun(options_.script.empty() ? WatchReplay(*game_, display_, *renderer_)
                                                        : RunWindowScript(*game_, display_, *renderer_, services_));
    }

    void StartPlaying() {
        // Pads plugged in now or later; B closes an advert's card or the store's first, as Escape does.
        pads_ = std::make_unique<platform::Gamepads>(*mapper_, log_, [this] { return Back(*game_, services_); });
        last_ = SDL_GetPerformanceCounter();
#if defined(__EMSCRIPTEN__)
        automation_ = std::make_unique<PageAutomation>(*game_, [this] { renderer_->Render(*engine_); });
#endif
    }

    // One pass of the frame loop: the window's events, then a frame. False once the run is over.
    bool Step() {
        SDL_Event e;
        // While minimised or hidden no frame runs: sleep until the window system says something.
        while (running_ && (hidden_ && platform::kLoopMayWait ? SDL_WaitEvent(&e) == 1 : SDL_PollEvent(&e) == 1)) {
            Handle(e);
        }
        if (!running_) return false;
        if (hidden_) {
            // Waiting for an event failed; try again shortly rather than draw frames nobody sees.
            if (platform::kLoopMayWait) SDL_Delay(50);
            return true;
        }
        Frame();
        return running_;
    }

    // After the last frame: the --stats figures.
    int Finish() {
        if (options_.stats) PrintStats(std::move(work_), std::move(interval_), *renderer_, display_.rendererName());
        return game_->FinishRun(status_);
    }

private:
    using Card = platform::DesktopServices::Pointer;

    // An advert's card, then the store's, see every pointer event first; what they take never
    // reaches the game.
    bool ToCard(Card kind, std::int64_t pointer, core::Vec2 at) {
        using Advert = platform::HouseAds::Pointer;
        const Advert advert = kind == Card::Down ? Advert::Down : kind == Card::Move ? Advert::Move : Advert::Up;
        return game_->AdCardPointer(advert, pointer, at, display_.pixelSize()) ||
               services_.CardPointer(kind, pointer, at, display_.pixelSize());
    }

    void Handle(const SDL_Event& e) {
#if defined(__EMSCRIPTEN__)
        // A held page (a replay's always is) runs only what its automation says: neither the
        // page's input nor the tab's hiding and showing (a pause, real time) reaches the game.
        if (automation_->holding() && e.type != SDL_QUIT) return;
#endif
        switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_WINDOWEVENT: WindowEvent(e.window.event); break;
            case SDL_KEYDOWN: KeyDown(e.key); break;
            case SDL_KEYUP:
                if (e.key.keysym.sym != SDLK_F11) mapper_->KeyUp(KeyName(e.key.keysym.sym));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: Pointer(e); break;
            default: pads_->Handle(e); break;
        }
    }

    void WindowEvent(Uint8 event) {
        // In the browser a tab that is hidden (visibilitychange) or loses the focus comes as the
        // same window events.
        const bool away = event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN;
        if (pausesWhenLeft_ && (event == SDL_WINDOWEVENT_FOCUS_LOST || away)) game_->Pause();
        if (away) {
            if (!hidden_) hiddenSince_ = SDL_GetPerformanceCounter();
            hidden_ = true;
            game_->prefs().SyncSoon();  // the player may not come back: saved progress is synced now
        } else if ((event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) && hidden_) {
            // Real time went on while we were away; the next frame's step stays small.
            hidden_ = false;
            last_ = SDL_GetPerformanceCounter();
            game_->AdvanceRealTime(WholeMicroseconds(static_cast<double>(last_ - hiddenSince_) / Tick()));
        }
    }

    void KeyDown(const SDL_KeyboardEvent& key) {
        if (key.repeat) return;
        // F11 is the Settings switch, so the choice is kept for the next launch too.
        if (key.keysym.sym == SDLK_F11) {
            if (SettingsManager::instance) SettingsManager::instance->ClickFullScreenButton();
            else display_.ToggleFullscreen();
            return;
        }
        // Under an advert only its card listens; Escape is the phone's back key.
        if (key.keysym.sym == SDLK_ESCAPE ? Back(*game_, services_) : game_->ads().showing()) return;
        mapper_->KeyDown(KeyName(key.keysym.sym));
    }

    // The mouse and touches: the cards first, then the input mapper. The mouse's presses that SDL
    // makes up from touches are left out, as the touches themselves come too.
    void Pointer(const SDL_Event& e) {
        core::InputMapper& mapper = *mapper_;
        const core::Vec2 screen = display_.pixelSize();
        const auto mouseAt = [this](int x, int y) { return display_.ToPixels(static_cast<float>(x), static_cast<float>(y)); };
        const auto fingerAt = [&e, screen] { return core::Vec2{e.tfinger.x * screen.x, e.tfinger.y * screen.y}; };
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (!ToCard(Card::Down, -1 - e.button.button, mouseAt(e.button.x, e.button.y)))
                    mapper.MouseDown(Button(e.button.button), mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (!ToCard(Card::Up, -1 - e.button.button, mouseAt(e.button.x, e.button.y)))
                    mapper.MouseUp(Button(e.button.button), mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // A move belongs to the press of the left button when one is held, else it only hovers.
                const std::int64_t pointer = (e.motion.state & SDL_BUTTON_LMASK) ? -1 - SDL_BUTTON_LEFT : -1;
                if (!ToCard(Card::Move, pointer, mouseAt(e.motion.x, e.motion.y)))
                    mapper.MouseMove(mouseAt(e.motion.x, e.motion.y));
                break;
            }
            case SDL_FINGERDOWN:
                if (!ToCard(Card::Down, e.tfinger.fingerId, fingerAt())) mapper.TouchDown(e.tfinger.fingerId, fingerAt());
                break;
            case SDL_FINGERMOTION:
                if (!ToCard(Card::Move, e.tfinger.fingerId, fingerAt())) mapper.TouchMove(e.tfinger.fingerId, fingerAt());
                break;
            case SDL_FINGERUP:
                if (!ToCard(Card::Up, e.tfinger.fingerId, fingerAt())) mapper.TouchUp(e.tfinger.fingerId, fingerAt());
                break;
            default: break;
        }
    }

    void Frame() {
        core::Engine& engine = *engine_;
#if defined(__EMSCRIPTEN__)
        // A held page runs the game only through its automation; the page only shows it.
        if (automation_->holding()) {
            renderer_->Render(engine);
            return;
        }
#endif
        engine.input().screenSize = display_.pixelSize();
        engine.input().layoutZoom = platform::LayoutZoom();
        ShowTitle(display_, engine.log());
        pads_->Update();
        mapper_->ApplyKeyAxes();
        const bool capture = !options_.screenshot.empty() && static_cast<long>(engine.clock().frame) + 1 == options_.frames;
        if (capture) renderer_->CaptureNextFrame(options_.screenshot);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = WholeMicroseconds(static_cast<double>(now - last_) / Tick());
        last_ = now;
        // Offscreen frames come as fast as they can be drawn; a fixed step keeps them reproducible.
        const bool first = engine.clock().frame == 0;
        // On autoplay the window plays by itself as the demo does, so a --stats run measures a match.
        if (options_.autoplay) game_->KeepPlaying();
        // Under an advert the game is in the background: only real time passes, and the window
        // draws the advert's card over the last picture.
        if (!game_->Frame(options_.offscreen ? options_.dt : (first ? 1.0 / 60.0 : elapsed))) renderer_->Render(engine);
        const double done = static_cast<double>(SDL_GetPerformanceCounter() - now) / Tick();
        if (options_.stats) {
            work_.push_back(done * 1000.0);
            if (!first) interval_.push_back(elapsed * 1000.0);
        }

        if (engine.quitRequested()) running_ = false;
        if (capture) {
            const std::string& why = renderer_->captureProblem();
            status_ = why.empty() ? kExitOk : kExitNotWritten;
            if (why.empty()) std::cout << "Screenshot written to " << options_.screenshot << std::endl;
            else std::cerr << "snake-arena: --screenshot: cannot write " << options_.screenshot << ": " << why << std::endl;
            running_ = false;
        } else if (options_.screenshot.empty() && options_.frames >= 0 &&
                   static_cast<long>(engine.clock().frame) >= options_.frames) {
            running_ = false;
        }
    }

    static double Tick() { return static_cast<double>(SDL_GetPerformanceFrequency()); }

    const Options options_;
    // A player who looks away finds the match paused; a run that plays or measures by itself
    // (autoplay, a frame count, a picture) is nobody's match and goes on.
    const bool pausesWhenLeft_ = !options_.autoplay && options_.frames < 0 && options_.screenshot.empty() &&
                                 !options_.offscreen;
    platform::LogSink log_;
    platform::Display display_;
    platform::DesktopServices services_;
    std::unique_ptr<platform::SdlAudio> audio_;
    std::unique_ptr<Game> game_;
    core::Engine* engine_ = nullptr;
    std::unique_ptr<platform::SdlRenderer> renderer_;
    std::unique_ptr<core::InputMapper> mapper_;
    std::unique_ptr<platform::Gamepads> pads_;
#if defined(__EMSCRIPTEN__)
    std::unique_ptr<PageAutomation> automation_;
#endif
    std::vector<double> work_, interval_;
    Uint64 last_ = 0;
    Uint64 hiddenSince_ = 0;
    bool hidden_ = false;
    bool running_ = true;
    int status_ = 0;
};

int OpenAndRunWindow(const Options& options) {
    auto loop = std::make_unique<WindowLoop>(options);
    if (const int opened = loop->Open(); opened != 0) return opened;
    if (loop->Scripted()) return loop->RunScript();
    loop->StartPlaying();
    // In the browser this hands the loop over and RunWindow's own frame is unwound; the status of
    // the last frame then goes to the page's exit.
    WindowLoop* const raw = loop.get();
    return platform::RunMainLoop([raw] { return raw->Step(); },
                                 [held = std::shared_ptr<WindowLoop>(std::move(loop))]() mutable {
                                     const int status = held->Finish();
                                     held.reset();
                                     return status;
                                 });
}

}  // namespace

// A scene-data or engine fault ends a window run as it ends a headless one.
int RunWindow(const Options& options) {
    return RunGuarded([&options] {
        // Every session is recorded, so the last match can go with a bug report; a playback is not.
        Options recorded = options;
        if (!options.playback) {
            recorded.recordSession = true;
            if (const std::string dir = ResolveProfileDir(options); !dir.empty())
                recorded.lastReplay = (std::filesystem::path(dir) / "replays" / "last.replay").string();
        }
        return OpenAndRunWindow(recorded);
    });
}

}  // namespace app
