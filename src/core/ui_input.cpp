/*
 * Turns the frame's queued input into button actions and pointer callbacks. A touch picks its
 * target once, when the finger goes down, and its moves and release go to that same target through
 * fingerTargets_, wherever the finger is by then. Keys and pad presses skip the hit test, but they
 * end in the same Button::Fire as a tap.
 */
#include "core/engine.h"
#include "core/ui_layout.h"

namespace core {

void Button::Fire(Engine& engine) const {
    engine.InvokeAction(action);
    if (!alsoAction.empty()) engine.InvokeAction(alsoAction);
}

namespace {
// A key press goes to the topmost active, interactable button that lists the key.
void PressShortcut(Engine& engine, const std::string& key) {
    // Only the stacking order counts here, not the rectangles: a button covered by a dialog still
    // gets the key if no button above it lists the same one.
    for (Widget* w : HitOrder(engine)) {
        auto* b = dynamic_cast<Button*>(w);
        if (!b || !b->interactable) continue;
        for (const std::string& k : b->shortcutKeys) {
            if (k == key) {
                b->Fire(engine);
                return;
            }
        }
    }
}
}  // namespace

// The input phase: every queued event in arrival order, touches to the widget they hit, the pad's
// focus moves and presses to the focused button.
void Engine::DispatchInput() {
    // The loop runs over its own vector, so input queued by a handler is not dealt with in this
    // pass.
    const std::vector<InputEvent> queue = input_.TakeQueue();
    for (const InputEvent& e : queue) {
        switch (e.type) {
            case InputType::KeyDown:
                // The held state is read before it is set, so a repeated KeyDown for a key still
                // held does not fire the button again.
                if (!input_.KeyHeld(e.key)) PressShortcut(*this, e.key);
                input_.SetKey(e.key, true);
                break;
            case InputType::KeyUp: input_.SetKey(e.key, false); break;
            // For a focus move, the event's screen field carries a direction, not a position.
            case InputType::FocusMove: buttonFocus_.Move(*this, e.screen); break;
            case InputType::FocusPress: buttonFocus_.Press(*this); break;
            case InputType::TouchDown: {
                input_.BeginTouch(e.finger, e.screen);
                Widget* w = HitTest(*this, e.screen);
                // A miss stores an empty handle, so this finger's later moves and release reach no
                // widget, even if it slides onto one.
                fingerTargets_[e.finger] = w ? w->object().handle() : ObjectHandle{};
                if (!w) break;
                const PointerEvent pe{e.finger, e.screen, input_.touchCount()};
                if (auto* t = dynamic_cast<PointerTarget*>(w)) t->OnPointerDown(pe);
                else if (auto* b = dynamic_cast<Button*>(w)) b->pressed = b->interactable;
                break;
            }
            case InputType::TouchMove: {
                if (!input_.FingerDown(e.finger)) break;
                input_.MoveTouch(e.finger, e.screen);
                GameObject* o = Get(fingerTargets_[e.finger]);
                // The target may have been destroyed or hidden since the touch began.
                if (!o || !o->activeInHierarchy()) break;
                if (auto* t = o->GetComponent<PointerTarget>()) {
                    t->OnDrag(PointerEvent{e.finger, e.screen, input_.touchCount()});
                }
                break;
            }
            case InputType::TouchUp: {
                if (!input_.FingerDown(e.finger)) break;
                input_.MoveTouch(e.finger, e.screen);
                GameObject* o = Get(fingerTargets_[e.finger]);
                fingerTargets_.erase(e.finger);
                // The lifted finger still counts in its own release.
                const PointerEvent pe{e.finger, e.screen, input_.touchCount()};
                if (o && o->activeInHierarchy()) {
                    if (auto* t = o->GetComponent<PointerTarget>()) {
                        t->OnPointerUp(pe);
                    } else if (auto* b = o->GetComponent<Button>()) {
                        const bool inside = WidgetRect(*b, input_.screenSize).Contains(e.screen);
                        // Sliding off before lifting cancels the press: for a button spanning x
                        // 100 to 300, a release at 310 does nothing. A button disabled while held
                        // does not fire either.
                        const bool fire = b->pressed && b->interactable && inside && b->IsActiveAndEnabled();
                        // Cleared before Fire, so the action already finds the button released.
                        b->pressed = false;
                        if (fire) b->Fire(*this);
                    }
                }
                // Ends the touch only after the callbacks, which is what keeps the lifted finger
                // in the count they receive.
                input_.EndTouch(e.finger);
                break;
            }
        }
    }
    // Runs after the whole queue, so the focus is checked against the screens as the last event
    // left them.
    buttonFocus_.Refresh(*this, !queue.empty());
}

}  // namespace core
