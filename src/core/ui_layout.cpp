/*
 * Computes where widgets lie on the screen and which of them a touch reaches. LayoutRect works
 * down from the canvas through the parents in reference pixels, and WidgetRect multiplies its
 * result by the canvas scale. HitOrder ranks the touchable widgets, and HitTest takes the first
 * whose rectangle holds the point. Nothing is cached here, so each call reflects the current scene
 * but pays for a fresh walk.
 */
#include "core/ui_layout.h"

#include <algorithm>

#include "core/engine.h"

namespace core {

float CanvasScale(Vec2 referenceSize, Vec2 compactSize, float zoom, Vec2 screen) {
    const float fit = std::min(screen.x / referenceSize.x, screen.y / referenceSize.y);
    if (!(zoom > 1.0f)) return fit;
    const float room = std::min(screen.x / compactSize.x, screen.y / compactSize.y);
    // On a 2400x1080 screen with a 1280x720 reference, fit is 1.5. A zoom of 1.3 asks for 1.95,
    // but a compact size of 1000x600 leaves room for 1.8, so 1.8 is used. The outer max keeps a
    // compact size larger than the reference from shrinking the canvas below fit.
    return std::max(fit, std::min(fit * zoom, room));
}

float CanvasScale(const Canvas& canvas, Vec2 screen) {
    return CanvasScale(canvas.referenceSize, canvas.compactSize, canvas.engine().input().layoutZoom, screen);
}

const Canvas* CanvasOf(const Widget& widget) {
    for (const GameObject* o = &widget.object(); o; o = o->parent()) {
        if (const auto* c = o->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

// Uses the same threshold as CanvasScale, but compact places apply even where the compact size
// leaves no room to enlarge.
bool CompactLayout(Engine& engine) { return engine.input().layoutZoom > 1.0f; }

float LabelFontSize(const Label& label) {
    // The engine is reached through the canvas, so a label outside any canvas keeps its normal
    // font size.
    const Canvas* canvas = label.compactFontSize > 0.0f ? CanvasOf(label) : nullptr;
    return canvas && CompactLayout(canvas->engine()) ? label.compactFontSize : label.fontSize;
}

namespace {
// Rectangle of an object in canvas units (reference pixels); the canvas spans the whole screen.
Rect LayoutRect(const GameObject& o, Vec2 canvasSpan, bool compact) {
    const Widget* w = o.GetComponent<Widget>();
    // Ends the recursion. A parent without a Widget counts as the full canvas, whatever its own
    // parents are.
    if (!w || o.GetComponent<Canvas>()) return Rect{0, 0, canvasSpan.x, canvasSpan.y};
    const Rect parent = o.parent() ? LayoutRect(*o.parent(), canvasSpan, compact) : Rect{0, 0, canvasSpan.x, canvasSpan.y};
    const Vec2 amin{parent.x + w->anchorMin.x * parent.w, parent.y + w->anchorMin.y * parent.h};
    const Vec2 amax{parent.x + w->anchorMax.x * parent.w, parent.y + w->anchorMax.y * parent.h};
    const Vec2 size = (amax - amin) + (compact && w->compactSize ? *w->compactSize : w->size);
    const Vec2 anchor = amin + (amax - amin) * w->pivot;
    // With a 1280-wide parent, both anchors and the pivot at 0.5, size 100 and offset 20, the left
    // edge is 640 + 20 - 50 = 610. With anchors 0 and 1, size -40 and no offset, the width is 1240
    // and the left edge 20, a margin of 20 on both sides.
    const Vec2 topLeft = anchor + (compact && w->compactOffset ? *w->compactOffset : w->offset) - size * w->pivot;
    return Rect{topLeft.x, topLeft.y, size.x, size.y};
}
}  // namespace

Rect WidgetRect(const Widget& widget, Vec2 screen) {
    const Canvas* canvas = CanvasOf(widget);
    const float k = canvas ? CanvasScale(*canvas, screen) : 1.0f;
    // Dividing by the scale gives the canvas its real span: 2400x1080 at 1.5 is 1600x720, so
    // widgets anchored to the right edge reach the screen's edge.
    const Rect r = LayoutRect(widget.object(), screen / k, canvas && CompactLayout(canvas->engine()));
    return Rect{r.x * k, r.y * k, r.w * k, r.h * k};
}

std::vector<Widget*> HitOrder(Engine& engine) {
    std::vector<std::pair<int, Widget*>> found;
    engine.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            // A widget that is not a raycast target is left out, so touches pass through it to
            // what lies beneath.
            if (!w || !w->raycastTarget || !w->IsActiveAndEnabled()) continue;
            const Canvas* canvas = CanvasOf(*w);
            found.emplace_back(canvas ? canvas->sortOrder : 0, w);
        }
    });
    // Creation order within a sort order: later objects sit above, so walk them first.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Widget*> out;
    // Reverses each run of equal sort order: A (0), B (5), C (0) in creation order sort to B, A, C
    // and come out as B, C, A.
    for (auto it = found.begin(); it != found.end();) {
        auto end = std::find_if(it, found.end(), [&](const auto& x) { return x.first != it->first; });
        for (auto r = end; r != it;) out.push_back((--r)->second);
        it = end;
    }
    return out;
}

Widget* HitTest(Engine& engine, Vec2 screen) {
    for (Widget* w : HitOrder(engine)) {
        if (WidgetRect(*w, engine.input().screenSize).Contains(screen)) return w;
    }
    return nullptr;
}

}  // namespace core
