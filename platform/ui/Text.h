#pragma once
#include <string>
#include <vector>

#include "ui/Graphic.h"
#include "ui/RichText.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A label. Rich-text tags stay in text as written; Runs() splits it for drawing.
class Text : public Graphic {
public:
    static inline std::string defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    std::string text;
    std::string font = defaultFontPath;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1.0f;
    // Best fit: the renderer picks the largest size in [min, max] that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The text in runs of one style, with the draw colour (canvas group alpha included) as the base.
    std::vector<TextRun> Runs() const;
};
