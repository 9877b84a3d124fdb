#pragma once
// Finds a font that covers Latin and Chinese (fontconfig on the desktop, the site's own cut-down
// font in the browser), and keeps one open font per size.

#include <SDL_ttf.h>

#include <map>
#include <string>

#include "platform/log_sink.h"

namespace platform {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// A face with Chinese and Latin ("WenQuanYi Micro Hei" when installed), else DejaVu Sans, else
// whatever sans face fontconfig offers. Empty path when there is none at all.
FontFile FindGameFont();

class Fonts {
public:
    explicit Fonts(LogSink& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Sizes are rounded up to a short ladder so zooming world text does not open a font per frame;
    // the caller scales the rendered text by `requested / ladderSize`.
    static int LadderSize(float pixels);
    TTF_Font* Get(int ladderSize, bool bold);
    bool ok() const { return !file_.path.empty(); }

private:
    FontFile file_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    LogSink& log_;
};

}  // namespace platform
