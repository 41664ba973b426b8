#pragma once
#include <string>
#include <vector>

#include "engine/Color.h"

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    Color color;
    int size = 14;
    bool bold = false;
    bool italic = false;
};

// Reads the rich-text tags the game writes: <color=#RRGGBB[AA]> or <color=name>, <size=N>, <b>, <i>
// and their closing tags. Anything that is not a well-formed known tag is shown as written.
class RichText {
public:
    static std::vector<TextRun> Split(const std::string &text, Color baseColor, int baseSize, bool bold = false,
                                      bool italic = false);
    // The text without its tags.
    static std::string Strip(const std::string &text);
};
