/*
 * Picks which button a pad acts on and moves that focus by geometry. PressableButtons filters the
 * widgets from HitOrder down to the buttons a tap could reach, and Move, Press and Refresh check
 * the held focus against that list before trusting it. When the focus fails the check, they fall
 * back to First. The list is rebuilt for each use, since an earlier event in the same frame may
 * have opened or closed a screen.
 */
#include "core/ui_focus.h"

#include <cmath>
#include <limits>

#include "core/engine.h"
#include "core/ui_layout.h"

namespace core {

namespace {

Vec2 Centre(const Button& b, Vec2 screen) {
    const Rect r = WidgetRect(b, screen);
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool Contains(const std::vector<Button*>& list, const Button* b) {
    for (const Button* x : list) {
        if (x == b) return true;
    }
    return false;
}

}  // namespace

std::vector<Button*> PressableButtons(Engine& engine) {
    const Vec2 screen = engine.input().screenSize;
    const std::vector<Widget*> order = HitOrder(engine);
    std::vector<Button*> out;
    for (Widget* w : order) {
        auto* b = dynamic_cast<Button*>(w);
        // A button that is not interactable is dropped only as a candidate; it stays in the order
        // and still covers what lies beneath it.
        if (!b || !b->interactable) continue;
        // The first widget in hit order that holds the centre is the one a tap there reaches.
        const Vec2 c = Centre(*b, screen);
        for (Widget* above : order) {
            if (WidgetRect(*above, screen).Contains(c)) {
                if (above == b) out.push_back(b);
                break;
            }
        }
    }
    return out;
}

Button* ButtonFocus::First(Engine& engine, const std::vector<Button*>& pressable) {
    const Vec2 middle = engine.input().screenSize * 0.5f;
    Button* best = nullptr;
    // Infinity less half a pixel is still infinity, so the first button in the list is taken; a
    // later one at 99.7 pixels does not displace one at 100.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Button* b : pressable) {
        const float d = glm::length(Centre(*b, engine.input().screenSize) - middle);
        // Strictly nearer only: among equals the topmost, which comes first, stays.
        if (d < bestDistance - 0.5f) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

// The focus is held as a handle, not a pointer, so it is looked up again at each use. A null
// button clears it, which leaves Refresh with nothing to do until Move or Press sets it again.
void ButtonFocus::Set(Button* button) { focus_ = button ? button->object().handle() : ObjectHandle{}; }

Button* ButtonFocus::focused(const Engine& engine) const {
    GameObject* o = engine.Get(focus_);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->IsActiveAndEnabled() ? b : nullptr;
}

void ButtonFocus::Move(Engine& engine, Vec2 direction) {
    const std::vector<Button*> pressable = PressableButtons(engine);
    Button* from = focused(engine);
    if (!from || !Contains(pressable, from)) {
        Set(First(engine, pressable));
        return;
    }
    const Vec2 screen = engine.input().screenSize;
    const Vec2 at = Centre(*from, screen);
    const Vec2 dir = glm::normalize(direction);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Button* b : pressable) {
        if (b == from) continue;
        const Vec2 d = Centre(*b, screen) - at;
        const float along = d.x * dir.x + d.y * dir.y;
        // Leaves out buttons behind, level with or less than a pixel ahead of the focused one, so
        // a move makes progress in the pressed direction.
        if (along < 1.0f) continue;
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2.0f * std::abs(d.x * dir.y - d.y * dir.x);
        // The lowest score wins: a button 100 pixels straight ahead scores 100, while one 60 ahead
        // and 40 aside scores 60 + 80 = 140 and loses.
        if (score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) Set(best);
}

void ButtonFocus::Press(Engine& engine) {
    const std::vector<Button*> pressable = PressableButtons(engine);
    Button* b = focused(engine);
    if (!b || !Contains(pressable, b)) {
        Set(First(engine, pressable));
        return;
    }
    // A dialog this opens over its own button takes the focus at the end of the input phase.
    b->Fire(engine);
}

void ButtonFocus::Refresh(Engine& engine, bool inputArrived) {
    if (!focus_) return;
    Button* b = focused(engine);
    if (b && !inputArrived) return;
    const std::vector<Button*> pressable = PressableButtons(engine);
    if (!b || !Contains(pressable, b)) Set(First(engine, pressable));
}

}  // namespace core
