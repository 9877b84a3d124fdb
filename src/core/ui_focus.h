#pragma once
// The pad's way through the screens: one button at a time holds the focus (drawn with a frame), the
// D-pad moves it to the nearest pressable button in that direction and A presses it as a tap would.
// A button is pressable when it is active, interactable and the topmost widget at its centre, so a
// dialog's shade keeps the focus out of what lies beneath it.

#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace core {

class Button;
class Engine;

// Buttons a press could reach now, topmost first.
std::vector<Button*> PressableButtons(Engine& engine);

class ButtonFocus {
public:
    // Toward `direction` (screen orientation, y down). Without a focus on a pressable button this
    // only puts the focus on the screen's first button.
    void Move(Engine& engine, Vec2 direction);
    // Presses the focused button; without a focus on a pressable button, only focuses the first.
    void Press(Engine& engine);
    // Once a frame after the input: a focus whose button went away (its screen closed) moves to the
    // first button of whatever is up now, or lets go when nothing can be pressed. Whether its button
    // has been covered (by a dialog the frame's input opened) is only looked at when input arrived,
    // since that takes a walk over the whole scene.
    void Refresh(Engine& engine, bool inputArrived);

    // The focused button while it is shown, else nullptr.
    Button* focused(const Engine& engine) const;

private:
    // The button nearest the screen's centre; of equally near ones, the topmost.
    static Button* First(Engine& engine, const std::vector<Button*>& pressable);
    void Set(Button* button);

    ObjectHandle focus_;
};

}  // namespace core
