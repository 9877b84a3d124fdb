// The browser's font: the site carries its own, cut down at build time to the glyphs the game draws.

#include "platform/fonts.h"

namespace platform {

FontFile FindGameFont() { return FontFile{"/fonts/game.ttf", 0}; }

}  // namespace platform
