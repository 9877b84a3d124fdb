/*
 * Turns SDL controller events into calls on the input mapper. Handle keeps the list of attached
 * pads current and passes on buttons and axes from the front pad alone. Buttons and triggers reach
 * the mapper at once, while stick axes are only stored until Update sends them as one position.
 * When the front pad goes, its held state is released before the next one takes over.
 */
#include "platform/gamepads.h"

#include <algorithm>
#include <string>
#include <utility>

namespace platform {

namespace {

// SDL's axis runs from -32768 to 32767, so the lowest value divides to just under -1 and is
// clamped.
float StickAxis(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

std::string PadName(SDL_GameController* c) {
    const char* name = SDL_GameControllerName(c);
    return name ? name : "a game pad";
}

}  // namespace

Gamepads::Gamepads(core::InputMapper& mapper, LogSink& log, std::function<bool()> closeCard)
    : mapper_(mapper), log_(log), closeCard_(std::move(closeCard)) {
    // Pads already plugged in arrive as "added" events, like the ones plugged in later.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log_.Line(std::string("Pads: SDL's game-controller layer cannot start (") + SDL_GetError() +
                  "); only the mouse, keyboard and touches play");
        // With `started_` still false, Added opens nothing and the destructor leaves the subsystem
        // alone.
        return;
    }
    started_ = true;
}

Gamepads::~Gamepads() {
    // The controllers are closed while their subsystem is still running.
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        // For this event `which` is a device index; in the removed, button and axis events it is
        // the joystick instance id, which is what `pads_` stores.
        case SDL_CONTROLLERDEVICEADDED: Added(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Removed(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Input from a waiting pad is dropped, yet still counts as taken.
            if (e.cbutton.which == active()) Button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which == active()) Axis(e.caxis.axis, e.caxis.value);
            return true;
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE: return true;
        default: return false;
    }
}

void Gamepads::Added(int deviceIndex) {
    if (!started_) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log_.Line(std::string("Pads: cannot open the pad just plugged in: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // Opening a pad already open hands out the same one again; keep one entry and one reference.
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) {
        SDL_GameControllerClose(c);
        return;
    }
    pads_.push_back({c, id});
    log_.Line("Pads: " + PadName(c) + (pads_.size() == 1 ? " plays" : " waits until the pad playing now is unplugged"));
}

void Gamepads::Removed(SDL_JoystickID id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    const bool driving = it == pads_.begin();
    // Release comes before the erase, so the mapper has let go of the old pad's input by the time
    // active() names the next one.
    if (driving) Release();
    log_.Line("Pads: " + PadName(it->controller) + " unplugged");
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    if (driving && !pads_.empty()) log_.Line("Pads: " + PadName(pads_.front().controller) + " plays");
}

void Gamepads::Release() {
    mapper_.PadLost();
    stickX_ = stickY_ = 0.0f;
    stickMoved_ = false;
    triggers_[0] = triggers_[1] = false;
    // Cleared so that the next pad's first B release is not swallowed on account of a press made
    // on this one.
    bTakenByCard_ = false;
}

void Gamepads::Button(Uint8 button, bool down) {
    using core::PadButton;
    PadButton b;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: b = PadButton::A; break;
        case SDL_CONTROLLER_BUTTON_B:
            // The review card sits over everything; B closes it first, as Escape does.
            if (down && closeCard_ && closeCard_()) {
                bTakenByCard_ = true;
                return;
            }
            // The mapper never saw the press that closed the card, so its release is held back
            // too. The exchange clears the mark, and later B releases pass as usual.
            if (!down && std::exchange(bTakenByCard_, false)) return;
            b = PadButton::B;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: b = PadButton::Sprint; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = PadButton::Up; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = PadButton::Down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = PadButton::Left; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = PadButton::Right; break;
        case SDL_CONTROLLER_BUTTON_START: b = PadButton::Start; break;
        // Buttons without a role in the game end here, before `b` is read unset.
        default: return;
    }
    if (down) mapper_.PadDown(b);
    else mapper_.PadUp(b);
}

void Gamepads::Axis(Uint8 axis, Sint16 value) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stickX_ = StickAxis(value); break;
        // SDL's y grows downward; the joystick's "Vertical" grows upward.
        case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = -StickAxis(value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            bool& held = triggers_[axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1];
            // The gap between the two marks keeps a trembling trigger from repeating: 16000
            // presses, easing to 12000 changes nothing, and 7999 releases. Each trigger has its
            // own `held`, so one can be let go while the other stays in.
            if (!held && value >= kTriggerPress) {
                held = true;
                mapper_.PadDown(core::PadButton::Sprint);
            } else if (held && value < kTriggerRelease) {
                held = false;
                mapper_.PadUp(core::PadButton::Sprint);
            }
            // Returns rather than breaks, so a trigger does not mark the stick as moved.
            return;
        }
        default: return;
    }
    stickMoved_ = true;
}

void Gamepads::Update() {
    // A frame without stick events sends nothing, so a stick held still is not reported again.
    // Several events in one frame collapse into a single call with the last values.
    if (!std::exchange(stickMoved_, false)) return;
    mapper_.PadStick({stickX_, stickY_});
}

}  // namespace platform
