#pragma once
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <SDL_ttf.h>

#include "TextLayout.h"

// Open fonts by file, pixel size and style, kept while the window is open.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache &) = delete;
    FontCache &operator=(const FontCache &) = delete;

    // nullptr when the file cannot be opened (logged once per file); then the default font is tried.
    TTF_Font *Get(const std::string &path, int pixelSize, bool bold, bool italic);
    TTF_Font *Get(const std::string &path, const TextRun &style, int pixelSize) {
        return Get(path, pixelSize, style.bold, style.italic);
    }
    // Measures with the fonts of this file.
    TextMeasure Measure(const std::string &path);

private:
    using Key = std::tuple<std::string, int, bool, bool>;
    std::map<Key, TTF_Font *> fonts;
    std::set<std::string> failed;
    bool ready = false;
};
