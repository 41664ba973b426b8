/*
 * Turns the label's string into styled runs, splitting at tags only when rich text is on;
 * otherwise one run, or none for empty text.
 */
#include "ui/Text.h"

std::vector<TextRun> Text::Runs() const {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (!supportRichText) {
        if (text.empty())
            return {};
        return {{text, drawColor(), fontSize, bold, italic}};
    }
    return RichText::Split(text, drawColor(), fontSize, bold, italic);
}
