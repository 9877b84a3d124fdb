// The browser knows how large the canvas is in CSS pixels, which is what the eye sees on a phone,
// whatever the device pixel ratio makes of it in drawable pixels.

#include <emscripten/html5.h>

#include "platform/layout_zoom.h"

namespace platform {

float LayoutZoom() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return 1.0f;
    return LayoutZoomForCssSize({static_cast<float>(w), static_cast<float>(h)});
}

}  // namespace platform
