/*
 * Looks the font file up once, then opens it on demand and keeps one handle per size and weight
 * until destruction. An empty path in `file_` is the shared mark of failure: once set, Get returns
 * null at once, even for sizes opened earlier.
 */
#include "platform/fonts.h"

#include <algorithm>
#include <array>

namespace platform {

Fonts::Fonts(LogSink& log) : file_(FindGameFont()), log_(log) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log_.Notice(std::string("text cannot be drawn (SDL_ttf: ") + TTF_GetError() + "); the game shows no text");
        file_ = {};
        return;
    }
    if (file_.path.empty()) {
        log_.Notice("no font found (fontconfig offers none; install fonts-dejavu-core); the game shows no text");
    } else {
        log_.Line("Text: using " + file_.path);
    }
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

// Picks the first step not below the request: 25 gives 28, to be drawn at 25/28. Above 140 the
// answer stays 140, so the caller enlarges it.
int Fonts::LadderSize(float pixels) {
    static constexpr std::array<int, 22> kLadder{8, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 46, 52, 60, 68, 78, 90, 104, 120, 140};
    for (int s : kLadder) {
        if (static_cast<float>(s) >= pixels) return s;
    }
    return kLadder.back();
}

TTF_Font* Fonts::Get(int size, bool bold) {
    if (file_.path.empty()) return nullptr;
    const auto key = std::make_pair(size, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(file_.path.c_str(), size, file_.index);
    if (!f) {
        log_.Notice("cannot open the font " + file_.path + " (" + TTF_GetError() + "); the game shows no text");
        file_ = {};
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_[key] = f;
    return f;
}

}  // namespace platform
