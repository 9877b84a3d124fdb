#include "platform/layout_zoom.h"

#include <algorithm>

namespace platform {

float LayoutZoomForCssSize(core::Vec2 css) {
    if (!(css.x > 0.0f) || !(css.y > 0.0f)) return 1.0f;
    const float fit = std::min(css.x / 1280.0f, css.y / 720.0f);
    return std::max(1.0f, kReadableCssScale / fit);
}

#if !defined(__EMSCRIPTEN__)
// A desktop window is a screen the player sized themselves: it keeps the layout it always had.
float LayoutZoom() { return 1.0f; }
#endif

}  // namespace platform
