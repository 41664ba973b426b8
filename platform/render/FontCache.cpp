/*
 * Opens fonts on demand and keeps them by path, clamped size and style, so a repeated request gets
 * the same handle. A path that fails falls back to the default font. The measuring callbacks go
 * through the same lookup and estimate from the pixel size when no font comes back.
 */
#include "FontCache.h"

#include <algorithm>

#include "engine/Log.h"
#include "ui/Text.h"

namespace {
constexpr int largestSize = 400;
}

FontCache::FontCache() {
    ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready)
        Log::Error(std::string("No fonts: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto &[key, font] : fonts)
        if (font)
            TTF_CloseFont(font);
    if (ready)
        TTF_Quit();
}

TTF_Font *FontCache::Get(const std::string &path, int pixelSize, bool bold, bool italic) {
    if (!ready)
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, largestSize);
    Key key{path, pixelSize, bold, italic};
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second;
    // A path that failed once is not opened again at any size or style.
    TTF_Font *font = failed.count(path) ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (failed.insert(path).second)
            Log::Error("Cannot open the font " + path + ": " + TTF_GetError());
        // This test ends the recursion when the default font itself fails.
        if (path != Text::defaultFontPath)
            return Get(Text::defaultFontPath, pixelSize, bold, italic);
        return nullptr;
    }
    TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    fonts[key] = font;
    return font;
}

TextMeasure FontCache::Measure(const std::string &path) {
    TextMeasure m;
    // The callbacks hold this cache by pointer, so it must outlive the returned TextMeasure.
    m.width = [this, path](const TextRun &style, int px, const std::string &text) {
        int w = 0, h = 0;
        TTF_Font *font = Get(path, style, px);
        if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
            return text.empty() ? 0.0f : 0.6f * float(px) * float(text.size());
        return float(w);
    };
    m.lineHeight = [this, path](const TextRun &style, int px) {
        TTF_Font *font = Get(path, style, px);
        return font ? float(TTF_FontLineSkip(font)) : 1.2f * float(px);
    };
    m.ascent = [this, path](const TextRun &style, int px) {
        TTF_Font *font = Get(path, style, px);
        return font ? float(TTF_FontAscent(font)) : 0.9f * float(px);
    };
    return m;
}
