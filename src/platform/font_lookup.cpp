// The desktop's font: whatever fontconfig finds installed.

#include <fontconfig/fontconfig.h>

#include "platform/fonts.h"

namespace platform {

namespace {
// Gives an empty path when fontconfig has no file to offer, or when Chinese is needed and the
// matched face lacks the glyph.
FontFile Match(const char* pattern, bool needChinese) {
    FontFile out;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return out;
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    if (m) {
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* chars = nullptr;
        const bool hasFile = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        // "金" stands for the Chinese toast texts the game shows.
        const bool chinese = FcPatternGetCharSet(m, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 0x91D1);
        // `file` points into `m`, so the path is copied out before `m` is destroyed.
        if (hasFile && (chinese || !needChinese)) out = FontFile{reinterpret_cast<const char*>(file), index};
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return out;
}
}  // namespace

FontFile FindGameFont() {
    if (!FcInit()) return {};
    // fontconfig answers with its nearest font even when the named one is absent, so the glyph
    // test, not the name, decides whether a pattern succeeded.
    for (const char* pattern : {"WenQuanYi Micro Hei:lang=zh-cn", "sans-serif:lang=zh-cn"}) {
        if (FontFile f = Match(pattern, true); !f.path.empty()) return f;
    }
    // Reached only when neither pattern gave a Chinese face; Latin text can still be drawn.
    for (const char* pattern : {"DejaVu Sans", "sans-serif"}) {
        if (FontFile f = Match(pattern, false); !f.path.empty()) return f;
    }
    return {};
}

}  // namespace platform
