#pragma once
// Turns what the player's devices do into the engine's touches, so a touch screen, a mouse and a
// keyboard all reach the joystick through the same press and release rules with touch counts:
// - a touch is a finger;
// - the left mouse button is a finger; the right one, while the left is held, is a second finger
//   placed inside the joystick's touch area;
// - WASD or the arrows steer: the first key down with no finger on the screen puts a finger on the
//   joystick's touch area, and the axes follow the keys; Space or Shift while steering is a second
//   finger there.
// - a game pad's left stick out of its dead zone, with no other finger down, is a finger on the
//   joystick's touch area and the axes follow the stick; a sprint button (shoulders, triggers) held
//   while it steers is a second finger there, and so is A while the joystick is on the screen;
//   letting the stick go lifts both. Where there is no joystick (menus, dialogs) the D-pad moves
//   the button focus and A presses the focused button. B is Escape; Start is the key "Pad Start"
//   (it pauses a match and resumes it).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/input.h"
#include "core/ui.h"

namespace core {

// What the mapper needs to know of the joystick; the app connects it to the game's control.
struct JoystickLink {
    std::function<std::optional<Rect>()> touchArea;    // on screen, or nothing while there is none
    std::function<void(float h, float v)> setAxes;
};

enum class MouseButton : std::uint8_t { Left, Right, Other };
// The pad's buttons as the game uses them; the platform maps its controller's buttons onto these.
enum class PadButton : std::uint8_t { A, B, Sprint, Up, Down, Left, Right, Start };

class InputMapper {
public:
    explicit InputMapper(Input& input) : input_(input) {}
    void SetJoystick(JoystickLink link) { joystick_ = std::move(link); }

    void TouchDown(std::int64_t id, Vec2 at);
    void TouchMove(std::int64_t id, Vec2 at);
    void TouchUp(std::int64_t id, Vec2 at);

    void MouseDown(MouseButton button, Vec2 at);
    void MouseMove(Vec2 at);
    void MouseUp(MouseButton button, Vec2 at);

    // Key names as the engine knows them: "W", "Up", "Space", "Shift", ...
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);

    // One pad at a time. The stick's axes are in -1 ... 1 with y up; each press has its release
    // (a Sprint press for every shoulder or trigger held).
    void PadStick(Vec2 axes);
    void PadDown(PadButton button);
    void PadUp(PadButton button);
    // The pad went away: its fingers lift and its held buttons count as released.
    void PadLost();

    // Once a frame before it runs: keeps the joystick's axes on the held keys or the pad's stick
    // while they steer.
    void ApplyKeyAxes();

    // Fingers this mapper has put on the screen (for the keyboard's "no finger down" rule).
    int fingersDown() const { return static_cast<int>(down_.size()); }
    bool keysSteering() const { return down_.count(kKeyFinger) != 0; }
    bool padSteering() const { return down_.count(kPadFinger) != 0; }

    static constexpr int kMouseFinger = 1;
    static constexpr int kMouseSecondFinger = 2;
    static constexpr int kKeyFinger = 3;
    static constexpr int kKeySecondFinger = 4;
    static constexpr int kPadFinger = 5;
    static constexpr int kPadSecondFinger = 6;
    // The stick's rest: smaller deflections are a thumb resting on it, not steering.
    static constexpr float kPadDeadZone = 0.3f;
    static constexpr int kFirstTouchFinger = 100;
    // The key a pad's Start button sends; screens list it among a button's keys.
    static constexpr const char* kPadStartKey = "Pad Start";

private:
    void Down(int finger, Vec2 at);
    void Move(int finger, Vec2 at);
    void Up(int finger, Vec2 at);
    std::optional<Vec2> AreaPoint(std::optional<Vec2> preferred) const;
    Vec2 KeyAxes() const;
    void PadSprintDown();
    void PadSprintUp();
    void SprintDown(int& held, int finger);
    void SprintUp(int& held, int finger);
    bool Steering() const;

    Input& input_;
    JoystickLink joystick_;
    std::map<int, Vec2> down_;                 // finger → last position
    std::map<std::int64_t, int> touchFingers_;  // device touch id → finger
    int nextTouchFinger_ = kFirstTouchFinger;
    Vec2 mouse_{0.0f};
    int axisKeys_[4] = {0, 0, 0, 0};  // left, right, up, down: keys held for each
    int sprintKeys_ = 0;
    Vec2 padAxes_{0.0f};     // out of the dead zone, else zero
    int padSprints_ = 0;     // sprint buttons held (A counts while it went down as one)
    bool padASprints_ = false;
    bool padBHeld_ = false;
    bool padStartHeld_ = false;
};

}  // namespace core
