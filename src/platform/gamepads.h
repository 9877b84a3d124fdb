#pragma once
// Game pads through SDL's game-controller layer, plugged in and out while the game runs. One pad
// at a time drives the game: the first one plugged in, until it goes; then the longest-attached of
// the others. Its events reach the game only through the input mapper, so a pad obeys the same
// press and release rules as fingers.
//
// The left stick steers; A, either shoulder or either trigger sprints; the D-pad and A work the
// menus; B is Escape (after the store's review card, which B closes as Escape does).

#include <SDL.h>

#include <functional>
#include <vector>

#include "core/input_mapper.h"
#include "platform/log_sink.h"

namespace platform {

class Gamepads {
public:
    // `closeCard` runs first on B and takes the press when it returns true.
    Gamepads(core::InputMapper& mapper, LogSink& log, std::function<bool()> closeCard = {});
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // False when SDL's game-controller layer could not start (the game then has no pads).
    bool started() const { return started_; }
    // Takes a controller event; false for any other event.
    bool Handle(const SDL_Event& e);
    // Once a frame, after the frame's events: hands the stick's latest position on. Its two axes
    // arrive as separate events, and a stick swung from one side to another must not look as if it
    // had passed through the middle (a lifted finger) between them.
    void Update();
    // The joystick instance of the pad that drives the game, or -1 when none is attached.
    SDL_JoystickID active() const { return pads_.empty() ? -1 : pads_.front().id; }

    // A trigger counts as pressed from this far in, and as released below the lower mark.
    static constexpr int kTriggerPress = 16000;
    static constexpr int kTriggerRelease = 8000;

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
    };
    void Added(int deviceIndex);
    void Removed(SDL_JoystickID id);
    void Button(Uint8 button, bool down);
    void Axis(Uint8 axis, Sint16 value);
    // Lets go of everything the driving pad holds, as if it had been put down.
    void Release();

    core::InputMapper& mapper_;
    LogSink& log_;
    std::function<bool()> closeCard_;
    bool started_ = false;
    std::vector<Pad> pads_;  // in the order they were attached; the front one drives
    float stickX_ = 0.0f, stickY_ = 0.0f;
    bool stickMoved_ = false;
    bool triggers_[2] = {false, false};
    bool bTakenByCard_ = false;
};

}  // namespace platform
