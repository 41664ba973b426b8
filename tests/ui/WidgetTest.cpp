/*
 * Checks the widgets on top of the layout: rich text splitting, text colour under a group's alpha,
 * image fill and sprite lookup, slider values and the order of the draw list. The splitting table
 * calls RichText directly and needs no engine, while the other tests use UiFixture and place most
 * elements with Box, in canvas units from the parent's bottom-left corner. Only the slider test
 * sends pointer input, through Tap, which also runs frames before the value is read.
 */
#include "UiFixture.h"
#include "ui/CanvasGroup.h"
#include "ui/Slider.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"
#include "ui/UIDrawList.h"

struct RunCase {
    const char *text;
    std::vector<TextRun> runs;
};

class RichTextTable : public ::testing::TestWithParam<RunCase> {};

TEST_P(RichTextTable, SplitsIntoStyledRuns) {
    const RunCase &c = GetParam();
    auto runs = RichText::Split(c.text, Color::white(), 20);
    // Stops the test on a count mismatch, since the loop indexes c.runs by the position in runs.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
        EXPECT_EQ(runs[i].size, c.runs[i].size) << c.text << " run " << i;
        EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.text << " run " << i;
        EXPECT_EQ(runs[i].italic, c.runs[i].italic) << c.text << " run " << i;
    }
}

namespace {
const Color W = Color::white(), R = Color::red(), G = Color::green();
}

// Tags that are unknown, have a bad value or close nothing stay in the text as written, and an
// unclosed tag applies to the end. A nested tag changes only its own property, so the "5" inside
// the size tag is still green. Empty text gives no runs at all, not one empty run.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTable,
    ::testing::Values(RunCase{"plain", {{"plain", W, 20}}},
                      RunCase{"a<color=#FF0000>b</color>c", {{"a", W, 20}, {"b", R, 20}, {"c", W, 20}}},
                      RunCase{"<color=red>x", {{"x", R, 20}}},
                      RunCase{"<color=#00FF0080>h</color>", {{"h", Color(0, 1, 0, 128.0f / 255.0f), 20}}},
                      RunCase{"<size=30>big</size> small", {{"big", W, 30}, {" small", W, 20}}},
                      RunCase{"<b><i>bi</i></b>", {{"bi", W, 20, true, true}}},
                      RunCase{"<color=#00FF00>+<size=10>5</size></color>", {{"+", G, 20}, {"5", G, 10}}},
                      RunCase{"<colour=red>x", {{"<colour=red>x", W, 20}}},
                      RunCase{"</color>x<", {{"</color>x<", W, 20}}}, RunCase{"<size=big>x", {{"<size=big>x", W, 20}}},
                      RunCase{"", {}}));

TEST_F(UiFixture, TextKeepsTagsAndRunsCarryGroupAlpha) {
    Text *t = Box("label", canvasRect->transform(), {0, 0, 100, 40})->gameObject()->AddComponent<Text>();
    t->text = "<color=#FF0000>-15</color>";
    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    EXPECT_EQ(t->text, "<color=#FF0000>-15</color>");
    auto runs = t->Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The tag gives opaque red, and the group on the root canvas multiplies its alpha: 1 * 0.5 =
    // 0.5.
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(t->font, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

TEST_F(UiFixture, ImageFillAndSpritesAreHeldToValidValues) {
    Image *img = Box("bar", canvasRect->transform(), {0, 0, 100, 10});
    // NaN needs its own row because it compares false with every bound, so an ordinary clamp would
    // let it through.
    for (auto [in, out] : std::vector<std::pair<float, float>>{{0.3f, 0.3f}, {-1, 0}, {2, 1}, {NAN, 0}}) {
        img->SetFillAmount(in);
        EXPECT_FLOAT_EQ(img->fillAmount(), out);
    }
    SpriteRegistry::Register({.name = "heart", .shape = SpriteShape::Circle, .color = Color::red(), .label = ""});
    img->SetSprite("heart");
    EXPECT_EQ(img->sprite->name, "heart");
    LogCapture log;
    img->SetSprite("nope");
    img->SetSprite("nope");
    EXPECT_EQ(img->sprite, SpriteRegistry::Placeholder());
    // Both lookups of the missing name fall back to the placeholder, but the error is logged once.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The registry is reached through static calls and the fixture does not clear it, so the test
    // empties it here.
    SpriteRegistry::Clear();
}

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesChanges) {
    Slider *s = Box("timer", canvasRect->transform(), {0, 0, 600, 20})->gameObject()->AddComponent<Slider>();
    RectTransform *fill = RectTransform::Create("Fill", s->transform());
    s->fillRect = fill;
    s->maxValue = 6;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(3);
    s->SetValue(3);
    s->SetValue(10);
    // The repeated 3 is silent, and 10 is reported as the clamped 6. This must be compared before
    // the value changes again, because the listener would append to the same vector.
    EXPECT_EQ(seen, (std::vector<float>{3, 6}));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
    s->wholeNumbers = true;
    s->SetValue(2.4f);
    EXPECT_FLOAT_EQ(s->value(), 2.0f);
    EXPECT_NEAR(s->normalizedValue(), 1.0f / 3.0f, 1e-5f);
    // Pressing along the bar sets the value from the point.
    Tap({480, 10}, {480, 10});
    // 480 of 600 units is 0.8 of the bar, and 0.8 * 6 = 4.8 rounds to 5 because wholeNumbers is
    // still on.
    EXPECT_FLOAT_EQ(s->value(), 5.0f);
}

TEST_F(UiFixture, DrawListOrdersByCanvasThenHierarchy) {
    Image *a = Box("a", canvasRect->transform(), {0, 0, 10, 10});
    Box("a child", a->transform(), {0, 0, 5, 5});
    Box("b", canvasRect->transform(), {0, 0, 10, 10});
    RectTransform *popup = RectTransform::Create("popup", a->transform());
    auto *pc = popup->gameObject()->AddComponent<Canvas>();
    // Lets this nested canvas sort by its own order, so popup is drawn after b although its parent
    // a comes before b.
    pc->overrideSorting = true;
    pc->sortingOrder = 2;
    popup->gameObject()->AddComponent<Image>();
    RectTransform *under = RectTransform::Create("under");
    under->gameObject()->AddComponent<Canvas>()->sortingOrder = -1;
    under->gameObject()->AddComponent<Image>();
    Box("hidden", canvasRect->transform(), {0, 0, 1, 1})->gameObject()->SetActive(false);

    std::vector<std::string> order;
    for (const UIDrawItem &item : UIDrawList::Collect().items)
        order.push_back(item.gameObject->name);
    // The root at -1 comes first, then the fixture's canvas depth first with parents before
    // children, then popup at 2. The inactive box yields no item.
    EXPECT_EQ(order, (std::vector<std::string>{"under", "a", "a child", "b", "popup"}));
}
