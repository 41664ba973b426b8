/*
 * Turns styled runs into placed pieces of text. Runs are first cut into words, blanks and
 * newlines, which are packed into lines from left to right. A second pass sets heights and
 * baselines, since these depend on the tallest piece of a finished line, and then shifts
 * everything by the alignment. Fitting a size repeats the whole layout at trial sizes, so its cost
 * grows with the text and the size range. Fonts are reached through the measure callbacks alone.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// The style points into the caller's runs, so a token must not outlive them.
struct Token {
    std::string text;
    const TextRun *style;
    enum Kind { Word, Space, Newline } kind;
};

// A token never spans two runs: "ab" followed by "cd" in another style gives two words, and a line
// may break between them.
std::vector<Token> Tokens(const std::vector<TextRun> &runs) {
    std::vector<Token> out;
    for (const TextRun &run : runs) {
        const std::string &s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                out.push_back({"\n", &run, Token::Newline});
                ++i;
                continue;
            }
            bool space = s[i] == ' ' || s[i] == '\t';
            size_t j = i;
            // Stops at a newline or where blank and non-blank text meet. The character at i
            // matches itself, so j moves at least one step and the outer loop ends.
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ' || s[j] == '\t') == space)
                ++j;
            out.push_back({s.substr(i, j - i), &run, space ? Token::Space : Token::Word});
            i = j;
        }
    }
    return out;
}

// Never below one pixel, however small the scale.
int PixelSize(const TextRun &run, float scale) {
    return std::max(1, static_cast<int>(std::lround(run.size * scale)));
}

// The share of the free width that goes to the left of a line: none, half or the whole.
float Horizontal(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float Vertical(TextAnchor a) {
    switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

struct Line {
    std::vector<TextPiece> pieces;
    float width = 0.0f;
};
} // namespace

TextBlock TextLayout::Layout(const std::vector<TextRun> &runs, float scale, float boxWidth, float boxHeight,
                             TextAnchor alignment, float lineSpacing, const TextMeasure &measure) {
    // Starting with one line keeps back() valid and gives empty text a line of its own.
    std::vector<Line> lines(1);
    for (const Token &t : Tokens(runs)) {
        if (t.kind == Token::Newline) {
            lines.emplace_back();
            continue;
        }
        int px = PixelSize(*t.style, scale);
        float w = measure.width(*t.style, px, t.text);
        Line *line = &lines.back();
        // A word wraps only when the line already holds something, so one wider than the box stays
        // whole and sticks out. The half pixel absorbs rounding: in a box of 100, a line of 80
        // takes a word of 20.4 but not one of 21.
        if (t.kind == Token::Word && !line->pieces.empty() && line->width + w > boxWidth + 0.5f) {
            // Wrapping: spaces at the end of the broken line take no room.
            while (!line->pieces.empty() && line->pieces.back().text.find_first_not_of(" \t") == std::string::npos) {
                line->width -= line->pieces.back().width;
                line->pieces.pop_back();
            }
            // Growing the vector can move its lines, so the pointer is fetched again.
            lines.emplace_back();
            line = &lines.back();
        }
        // The x counts from the line's start for now; y waits for the second pass.
        line->pieces.push_back({t.text, *t.style, px, line->width, 0.0f, w});
        line->width += w;
    }

    TextBlock block;
    // Empty lines have no piece to measure, so they take their height from the first run's style.
    TextRun base = runs.empty() ? TextRun{} : runs.front();
    int basePx = PixelSize(base, scale);
    float y = 0.0f;
    for (Line &line : lines) {
        float ascent = 0.0f, height = 0.0f;
        for (const TextPiece &p : line.pieces) {
            ascent = std::max(ascent, measure.ascent(p.style, p.pixelSize));
            height = std::max(height, measure.lineHeight(p.style, p.pixelSize));
        }
        if (line.pieces.empty()) {
            height = measure.lineHeight(base, basePx);
            ascent = measure.ascent(base, basePx);
        }
        block.lines.push_back({0.0f, y, line.width, height});
        // Pieces of different sizes share the line's baseline.
        for (TextPiece &p : line.pieces)
            p.y = y + ascent - measure.ascent(p.style, p.pixelSize);
        block.width = std::max(block.width, line.width);
        // Spacing stretches the step between lines: two lines of 20 at spacing 1.5 have tops at 0
        // and 30, and the block is 50 high.
        y += height * lineSpacing;
    }
    // The last line's spacing is not part of the block.
    block.height = block.lines.back().y + block.lines.back().height;

    // Negative when the text is taller than the box, so middle-aligned text spills equally over
    // top and bottom.
    float top = (boxHeight - block.height) * Vertical(alignment);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine &l = block.lines[i];
        l.x = (boxWidth - l.width) * Horizontal(alignment);
        l.y += top;
        for (TextPiece &p : lines[i].pieces) {
            p.x += l.x;
            p.y += top;
            block.pieces.push_back(std::move(p));
        }
    }
    return block;
}

// Keeps the proportions between runs: sizes 20 and 30 with base 20 and new size 10 become 10 and
// 15. A base of zero or less leaves the ratio at 1.
std::vector<TextRun> TextLayout::Resized(const std::vector<TextRun> &runs, int baseSize, int newSize) {
    std::vector<TextRun> out = runs;
    float ratio = baseSize > 0 ? float(newSize) / float(baseSize) : 1.0f;
    for (TextRun &r : out)
        r.size = std::max(1, static_cast<int>(std::lround(r.size * ratio)));
    return out;
}

// A binary search, which relies on smaller sizes fitting whenever a larger one does.
int TextLayout::BestFitSize(const std::vector<TextRun> &runs, int baseSize, int minSize, int maxSize, float scale,
                            float boxWidth, float boxHeight, float lineSpacing, const TextMeasure &measure) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    auto fits = [&](int size) {
        TextBlock b = Layout(Resized(runs, baseSize, size), scale, boxWidth, boxHeight, TextAnchor::UpperLeft,
                             lineSpacing, measure);
        return b.height <= boxHeight + 0.5f && b.width <= boxWidth + 0.5f;
    };
    int lo = minSize, hi = maxSize;
    while (lo < hi) {
        // Rounding up guarantees progress: with 4 and 5 left it tries 5, and either bound then
        // closes the gap. Rounding down would try 4 forever if it fitted.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

TextBlock TextLayout::Label(const Text &text, float scale, float boxWidth, float boxHeight,
                            const TextMeasure &measure) {
    std::vector<TextRun> runs = text.Runs();
    if (text.resizeTextForBestFit && !runs.empty()) {
        int size = BestFitSize(runs, text.fontSize, text.resizeTextMinSize, text.resizeTextMaxSize, scale, boxWidth,
                               boxHeight, text.lineSpacing, measure);
        // Scaled from the same base size the search used, so the final layout matches the one that
        // was tested.
        runs = Resized(runs, text.fontSize, size);
    }
    return Layout(runs, scale, boxWidth, boxHeight, text.alignment, text.lineSpacing, measure);
}
