#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/RichText.h"
#include "ui/Text.h"

// A stretch of one style placed in a text block; x and y (its top) are pixels from the block's top left.
struct TextPiece {
    std::string text;
    TextRun style;
    int pixelSize = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f;
};

struct TextLine {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct TextBlock {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    float width = 0.0f, height = 0.0f; // of the text itself
};

// How wide and tall text is in a font; the window answers with its fonts, tests with fixed widths.
struct TextMeasure {
    std::function<float(const TextRun &style, int pixelSize, const std::string &text)> width;
    std::function<float(const TextRun &style, int pixelSize)> lineHeight;
    std::function<float(const TextRun &style, int pixelSize)> ascent;
};

// Lays a label's runs out in its box: words wrap at the box's width, lines break at newlines, and the
// block is aligned in the box as the label says. Sizes are canvas units times scale.
class TextLayout {
public:
    static TextBlock Layout(const std::vector<TextRun> &runs, float scale, float boxWidth, float boxHeight,
                            TextAnchor alignment, float lineSpacing, const TextMeasure &measure);
    // The largest font size in [minSize, maxSize] whose layout fits the box (minSize when none does);
    // the runs' own sizes are scaled with it.
    static int BestFitSize(const std::vector<TextRun> &runs, int baseSize, int minSize, int maxSize, float scale,
                           float boxWidth, float boxHeight, float lineSpacing, const TextMeasure &measure);
    static std::vector<TextRun> Resized(const std::vector<TextRun> &runs, int baseSize, int newSize);
    // A label as it is drawn in its box: its runs at their best-fit size when it asks for one, laid out.
    static TextBlock Label(const Text &text, float scale, float boxWidth, float boxHeight, const TextMeasure &measure);
};
