// The window runner: the same Game as the headless runner, drawn by SDL, fed by the player's
// mouse, keyboard and touches through the input mapper, with real frame times.

#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/runner/game.h"
#include "app/runner/headless.h"
#include "app/runner/keep_playing.h"
#include "app/runner/script.h"
#include "core/input_mapper.h"
#include "core/ui_layout.h"
#include "platform/desktop_services.h"
#include "platform/display.h"
#include "platform/gamepads.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_renderer.h"
#include "snakes/simple_joystick.h"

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

int OpenAndRunWindow(const Options& options) {
    platform::LogSink log;
    platform::Display display;
    std::string error;
    platform::DisplayOptions shown{options.screenWidth, options.screenHeight, options.offscreen, options.fullscreen,
                                   !options.stats};
    if (!display.Open(shown, error)) {
        std::cout << "No display (" << error << "): running a short headless demo instead." << std::endl;
        return kNoDisplay;
    }
    const std::filesystem::path assets = platform::GeneratedAssetDir();
    if (!display.SetIcon((assets / "icon" / "snake-arena.png").string(), error)) log.Line("Window: " + error);
    platform::DesktopServices services;
    // Offscreen runs are for pictures and tests: no sound card needed.
    std::unique_ptr<platform::SdlAudio> audio;
    if (!options.offscreen) audio = std::make_unique<platform::SdlAudio>(assets, log);

    Game game(options, &services, audio.get());
    core::Engine& engine = game.engine();
    log.Connect([&engine](const std::string& line) { engine.log().Line(line); });
    platform::SdlRenderer renderer(display.renderer(), assets, log, &services);
    engine.SetRenderer(&renderer);
    renderer.SetAdverts(&game.ads());
    core::InputMapper mapper(engine.input());
    mapper.SetJoystick(JoystickOf(game));

    if (!options.script.empty() || game.replaying()) {
        const int status = options.script.empty() ? WatchReplay(game, display, renderer)
                                                  : RunWindowScript(game, display, renderer, services);
        engine.SetRenderer(nullptr);
        log.Connect(nullptr);
        return game.FinishRun(status);
    }

    // Pads plugged in now or later; B closes an advert's card or the store's first, as Escape does.
    platform::Gamepads pads(mapper, log, [&services, &game] { return Back(game, services); });

    std::vector<double> work, interval;
    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 hiddenSince = 0;
    bool hidden = false;
    // A player who looks away finds the match paused; a run that plays or measures by itself
    // (autoplay, a frame count, a picture) is nobody's match and goes on.
    const bool pausesWhenLeft = !options.autoplay && options.frames < 0 && options.screenshot.empty() && !options.offscreen;
    bool running = true;
    int status = 0;
    using Card = platform::DesktopServices::Pointer;
    // An advert's card, then the store's, see every pointer event first; what they take never
    // reaches the game.
    const auto card = [&services, &display, &game](Card kind, std::int64_t pointer, core::Vec2 at) {
        using Advert = platform::HouseAds::Pointer;
        const Advert advert = kind == Card::Down ? Advert::Down : kind == Card::Move ? Advert::Move : Advert::Up;
        return game.AdCardPointer(advert, pointer, at, display.pixelSize()) ||
               services.CardPointer(kind, pointer, at, display.pixelSize());
    };
    while (running) {
        SDL_Event e;
        // While minimised or hidden no frame runs: sleep until the window system says something.
        while (running && (hidden ? SDL_WaitEvent(&e) == 1 : SDL_PollEvent(&e) == 1)) {
            const core::Vec2 screen = display.pixelSize();
            const auto mouseAt = [&display](int x, int y) {
                return display.ToPixels(static_cast<float>(x), static_cast<float>(y));
            };
            const auto fingerAt = [&e, screen] { return core::Vec2{e.tfinger.x * screen.x, e.tfinger.y * screen.y}; };
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (pausesWhenLeft && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                           e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                           e.window.event == SDL_WINDOWEVENT_HIDDEN)) {
                        game.Pause();
                    }
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                        if (!hidden) hiddenSince = SDL_GetPerformanceCounter();
                        hidden = true;
                    } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                               hidden) {
                        // Real time went on while we were away; the next frame's step stays small.
                        hidden = false;
                        last = SDL_GetPerformanceCounter();
                        game.AdvanceRealTime(WholeMicroseconds(static_cast<double>(last - hiddenSince) / tick));
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F11) display.ToggleFullscreen();
                    // Under an advert only its card listens; Escape is the phone's back key.
                    else if (e.key.keysym.sym == SDLK_ESCAPE ? Back(game, services) : game.ads().showing()) break;
                    else mapper.KeyDown(KeyName(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym != SDLK_F11) mapper.KeyUp(KeyName(e.key.keysym.sym));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (!card(Card::Down, -1 - e.button.button, mouseAt(e.button.x, e.button.y)))
                        mapper.MouseDown(Button(e.button.button), mouseAt(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (!card(Card::Up, -1 - e.button.button, mouseAt(e.button.x, e.button.y)))
                        mapper.MouseUp(Button(e.button.button), mouseAt(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION: {
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    // A move belongs to the press of the left button when one is held, else it only hovers.
                    const std::int64_t pointer = (e.motion.state & SDL_BUTTON_LMASK) ? -1 - SDL_BUTTON_LEFT : -1;
                    if (!card(Card::Move, pointer, mouseAt(e.motion.x, e.motion.y)))
                        mapper.MouseMove(mouseAt(e.motion.x, e.motion.y));
                    break;
                }
                case SDL_FINGERDOWN:
                    if (!card(Card::Down, e.tfinger.fingerId, fingerAt())) mapper.TouchDown(e.tfinger.fingerId, fingerAt());
                    break;
                case SDL_FINGERMOTION:
                    if (!card(Card::Move, e.tfinger.fingerId, fingerAt())) mapper.TouchMove(e.tfinger.fingerId, fingerAt());
                    break;
                case SDL_FINGERUP:
                    if (!card(Card::Up, e.tfinger.fingerId, fingerAt())) mapper.TouchUp(e.tfinger.fingerId, fingerAt());
                    break;
                default: pads.Handle(e); break;
            }
        }
        if (!running) break;
        if (hidden) {
            // Waiting for an event failed; try again shortly rather than draw frames nobody sees.
            SDL_Delay(50);
            continue;
        }

        engine.input().screenSize = display.pixelSize();
        pads.Update();
        mapper.ApplyKeyAxes();
        const bool capture = !options.screenshot.empty() && static_cast<long>(engine.clock().frame) + 1 == options.frames;
        if (capture) renderer.CaptureNextFrame(options.screenshot);

        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = WholeMicroseconds(static_cast<double>(now - last) / tick);
        last = now;
        // Offscreen frames come as fast as they can be drawn; a fixed step keeps them reproducible.
        const bool first = engine.clock().frame == 0;
        // On autoplay the window plays by itself as the demo does, so a --stats run measures a match.
        if (options.autoplay) game.KeepPlaying();
        // Under an advert the game is in the background: only real time passes, and the window
        // draws the advert's card over the last picture.
        if (!game.Frame(options.offscreen ? options.dt : (first ? 1.0 / 60.0 : elapsed))) renderer.Render(engine);
        const double done = static_cast<double>(SDL_GetPerformanceCounter() - now) / tick;
        if (options.stats) {
            work.push_back(done * 1000.0);
            if (!first) interval.push_back(elapsed * 1000.0);
        }

        if (engine.quitRequested()) running = false;
        if (capture) {
            const std::string& why = renderer.captureProblem();
            status = why.empty() ? kExitOk : kExitNotWritten;
            if (why.empty()) std::cout << "Screenshot written to " << options.screenshot << std::endl;
            else std::cerr << "snake-arena: --screenshot: cannot write " << options.screenshot << ": " << why << std::endl;
            running = false;
        } else if (options.screenshot.empty() && options.frames >= 0 && static_cast<long>(engine.clock().frame) >= options.frames) {
            running = false;
        }
    }
    if (options.stats) PrintStats(std::move(work), std::move(interval), renderer, display.rendererName());
    engine.SetRenderer(nullptr);
    log.Connect(nullptr);
    return game.FinishRun(status);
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
