#pragma once
// Screen widgets. A Canvas is a root whose widgets are laid out in a reference resolution
// (1280x720 by default) scaled to the screen; each Widget has anchors (fractions of its parent's
// rectangle), an offset in reference pixels and a size, so layouts hold at any aspect ratio.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/object.h"
#include "core/sprite.h"

namespace core {

class Engine;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left origin, y down, in screen pixels
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class Canvas : public Component {
public:
    Canvas() : Component(kDrawn) {}
    Vec2 referenceSize{1280.0f, 720.0f};
    // The smallest span, in reference pixels, this canvas's widgets fit in without clipping or
    // overlapping: a small screen that asks for larger widgets gets them only as far as this allows.
    Vec2 compactSize{1280.0f, 720.0f};
    int sortOrder = 0;  // higher draws on top and is hit first
};

class Widget : public Component {
public:
    using Component::Component;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0.0f, 0.0f};  // reference pixels from the anchor point, y down
    Vec2 size{100.0f, 100.0f};  // reference pixels, added to the anchors' span
    bool raycastTarget = false;  // takes touches (buttons, touch areas)
    // Where the widget goes on a physically small screen (a phone held sideways), when the screen's
    // data gives it another place there; see CompactLayout in ui_layout.h.
    std::optional<Vec2> compactOffset;
    std::optional<Vec2> compactSize;
};

enum class FillMode : std::uint8_t { None, Horizontal, Radial };

class Image : public Widget {
public:
    SpriteId sprite;
    Rgba color;
    FillMode fill = FillMode::None;
    float nineSlice = 0.0f;  // corner inset in source pixels, 0 for a plain stretch
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Clamp01(v); }

private:
    float fillAmount_ = 1.0f;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

class Label : public Widget {
public:
    std::string text;
    Rgba color;
    float fontSize = 28.0f;  // reference pixels
    float compactFontSize = 0.0f;  // on a physically small screen, when above 0
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool shadow = true;
};

// A button calls the operation bound to its name in the engine's action table when pressed and
// released over it; scene data binds buttons, the code never wires them.
class Button : public Widget {
public:
    Button() { raycastTarget = true; }
    std::string action;        // e.g. "GameManager.OnPlayButton"
    std::string alsoAction;    // a second operation the scene data binds, such as the click sound
    std::vector<std::string> shortcutKeys;  // keys that press it while it is the topmost one with that key
    bool interactable = true;
    // Drawn as a button that cannot be pressed while it still takes presses (a price the bank
    // cannot pay, which the press then explains).
    bool dimmed = false;
    bool pressed = false;      // a finger is down on it

    // What a completed press does: both bound operations, in order.
    void Fire(Engine& engine) const;
};

struct PointerEvent {
    int fingerId = 0;
    Vec2 screen{0.0f};  // pixels
    int touchCount = 0;  // fingers on the screen at the event; a finger being lifted still counts
};

// A widget that receives raw pointer events (the joystick's touch area).
class PointerTarget : public Widget {
public:
    PointerTarget() { raycastTarget = true; }
    explicit PointerTarget(std::uint32_t callbacks) : Widget(callbacks) { raycastTarget = true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};

}  // namespace core
