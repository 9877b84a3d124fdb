#pragma once
// How much larger than the reference scale the screens are laid out on this display (see
// core::Input::layoutZoom): the desktop keeps its windows at the reference scale; the browser
// draws larger on a physically small screen, judged by the canvas's size in CSS pixels.

#include "core/math.h"

namespace platform {

// The layout zoom for the game's display now.
float LayoutZoom();

// The browser's rule, given the canvas's CSS size: the reference layout scaled to fit it must draw
// a reference pixel as at least kReadableCssScale CSS pixels, or it is zoomed until it does.
inline constexpr float kReadableCssScale = 0.74f;
float LayoutZoomForCssSize(core::Vec2 css);

}  // namespace platform
