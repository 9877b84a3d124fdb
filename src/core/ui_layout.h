#pragma once
// Widget layout and hit testing: where each widget lies on the screen, and which one a touch hits.

#include <vector>

#include "core/ui.h"

namespace core {

class Engine;

// Pixels per reference pixel for a canvas on this screen: the reference fits inside the screen,
// times the input's layout zoom as far as the canvas's compact size still fits.
float CanvasScale(const Canvas& canvas, Vec2 screen);
// The same rule for a canvas with the given sizes under `zoom`.
float CanvasScale(Vec2 referenceSize, Vec2 compactSize, float zoom, Vec2 screen);
// The widget's rectangle in screen pixels; a widget outside any canvas uses the whole screen.
Rect WidgetRect(const Widget& widget, Vec2 screen);
// The canvas a widget belongs to (its nearest ancestor with a Canvas), or nullptr.
const Canvas* CanvasOf(const Widget& widget);
// Whether widgets take their compact place and font size (Widget::compactOffset and the like):
// the display asks for a layout zoom, so the screen is physically small, such as a phone's.
bool CompactLayout(Engine& engine);
// The label's letter height in reference pixels on this display.
float LabelFontSize(const Label& label);

// Active widgets that take touches, topmost first: canvases by sort order, later objects above.
std::vector<Widget*> HitOrder(Engine& engine);
Widget* HitTest(Engine& engine, Vec2 screen);

}  // namespace core
