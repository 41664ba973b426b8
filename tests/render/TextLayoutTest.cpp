#include <gtest/gtest.h>

#include "render/TextLayout.h"

namespace {
// Every character 10 pixels wide at size 20 (half the pixel size), lines 1.25 of the size, ascent 1.0.
TextMeasure FixedMeasure() {
    TextMeasure m;
    m.width = [](const TextRun &, int px, const std::string &text) { return float(text.size()) * px * 0.5f; };
    m.lineHeight = [](const TextRun &, int px) { return px * 1.25f; };
    m.ascent = [](const TextRun &, int px) { return float(px); };
    return m;
}

std::vector<TextRun> Plain(const std::string &text, int size = 20) {
    return {{text, Color::white(), size, false, false}};
}

std::string LineText(const TextBlock &b, float y) {
    std::string s;
    for (const auto &p : b.pieces)
        if (p.y == y)
            s += p.text;
    return s;
}
} // namespace

TEST(TextLayout, WrapsWordsAtTheBoxWidthAndBreaksAtNewlines) {
    // 100 pixels hold ten characters.
    TextBlock b =
        TextLayout::Layout(Plain("one two three\nfour"), 1.0f, 100, 200, TextAnchor::UpperLeft, 1.0f, FixedMeasure());
    ASSERT_EQ(b.lines.size(), 3u);
    EXPECT_EQ(LineText(b, 0), "one two");
    EXPECT_EQ(LineText(b, 25), "three");
    EXPECT_EQ(LineText(b, 50), "four");
    EXPECT_FLOAT_EQ(b.lines[0].width, 70); // the space before the break takes no room
    EXPECT_FLOAT_EQ(b.height, 75);
}

TEST(TextLayout, AlignsTheBlockInTheBox) {
    struct Case {
        TextAnchor anchor;
        float x, y;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 35, 37.5f}, {TextAnchor::LowerRight, 70, 75},
        {TextAnchor::UpperRight, 70, 0}, {TextAnchor::MiddleLeft, 0, 37.5f},
    };
    for (const auto &c : cases) {
        // "abc" is 30 wide and 25 tall in a 100 x 100 box.
        TextBlock b = TextLayout::Layout(Plain("abc"), 1.0f, 100, 100, c.anchor, 1.0f, FixedMeasure());
        ASSERT_EQ(b.pieces.size(), 1u);
        EXPECT_FLOAT_EQ(b.pieces[0].x, c.x) << int(c.anchor);
        EXPECT_FLOAT_EQ(b.pieces[0].y, c.y) << int(c.anchor);
    }
}

TEST(TextLayout, RunsOfDifferentSizesShareTheBaselineAndScale) {
    std::vector<TextRun> runs = {{"a", Color::white(), 10, false, false}, {"B", Color::red(), 20, true, false}};
    TextBlock b = TextLayout::Layout(runs, 2.0f, 500, 500, TextAnchor::UpperLeft, 1.0f, FixedMeasure());
    ASSERT_EQ(b.pieces.size(), 2u);
    EXPECT_EQ(b.pieces[0].pixelSize, 20);
    EXPECT_EQ(b.pieces[1].pixelSize, 40);
    EXPECT_FLOAT_EQ(b.pieces[0].y + 20, b.pieces[1].y + 40); // tops differ by the ascents
    EXPECT_FLOAT_EQ(b.pieces[1].x, 10);
    EXPECT_EQ(b.pieces[1].style.color, Color::red());
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    // "abcdefghij" at size s is 5s wide and 1.25s tall: a 100 x 100 box holds size 20.
    auto runs = Plain("abcdefghij", 14);
    EXPECT_EQ(TextLayout::BestFitSize(runs, 14, 10, 40, 1.0f, 100, 100, 1.0f, FixedMeasure()), 20);
    // Nothing fits: the smallest allowed size.
    EXPECT_EQ(TextLayout::BestFitSize(runs, 14, 30, 40, 1.0f, 100, 100, 1.0f, FixedMeasure()), 30);
    EXPECT_EQ(TextLayout::Resized(runs, 14, 28)[0].size, 28);
}

TEST(TextLayout, EmptyTextStillHasALineForTheCaret) {
    TextBlock b = TextLayout::Layout({}, 1.0f, 100, 100, TextAnchor::MiddleCenter, 1.0f, FixedMeasure());
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_FLOAT_EQ(b.lines[0].x, 50);
    EXPECT_TRUE(b.pieces.empty());
}
