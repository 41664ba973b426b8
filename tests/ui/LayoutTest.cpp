/*
 * Checks where UI elements land on screen: a table of anchor, pivot, size and position
 * combinations is compared with expected rectangles, and separate tests cover canvas scaling,
 * parent resizing, rotation and lookup by path. The tests build elements under the fixture's root
 * canvas and read results straight after the setters, without running a frame. Table values rest
 * on the fixture's 1080x1920 screen, where one canvas unit is one pixel.
 */
#include "UiFixture.h"

struct LayoutCase {
    const char *name;
    // Anchors are fractions of the parent, the pivot a fraction of the element. The size is added
    // to the span between the anchors, so it is the full size only where they coincide.
    Vector2 anchorMin, anchorMax, pivot, size, position;
    Rect expected; // screen pixels
};

// UiFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LayoutTable : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, ScreenRectFollowsAnchorsAndPivot) {
    const LayoutCase &c = GetParam();
    RectTransform *rt = RectTransform::Create("element", canvasRect->transform());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.size);
    rt->SetAnchoredPosition(c.position);
    Rect r = rt->ScreenRect();
    EXPECT_EQ(r, c.expected) << c.name << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// In the stretched case the size is 1080 - 20 by 1920 - 40, centred, which leaves margins of 10
// and 20. In the top right case x is 1080 - 5 - 100 = 975 and y is 1920 - 5 - 100 = 1815.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutTable,
    ::testing::Values(
        LayoutCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {490, 935, 100, 50}},
        LayoutCase{"bottom left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {10, 20, 200, 100}},
        LayoutCase{"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 1060, 1880}},
        LayoutCase{"top right inset", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-5, -5}, {975, 1815, 100, 100}},
        LayoutCase{"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}, {0, 0, 1080, 80}},
        LayoutCase{"pivot offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 100}, {0, 0}, {440, 960, 100, 100}}));

TEST_F(UiFixture, CanvasScalesReferenceResolutionToTheScreen) {
    Screen::SetResolution(540, 960);
    RectTransform *rt = RectTransform::Create("element", canvasRect->transform());
    rt->SetAnchors(Vector2::zero(), Vector2::zero());
    rt->SetPivot(Vector2::zero());
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({10, 20});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(rt->ScreenRect(), Rect(5, 10, 100, 50));

    // A wider screen matched on height keeps the height.
    Screen::SetResolution(2160, 1920);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_EQ(canvas->rootRect().width, 2160.0f);
}

TEST_F(UiFixture, ChildrenFollowTheParentsSizeAndMovedTransforms) {
    RectTransform *panel = RectTransform::Create("panel", canvasRect->transform());
    panel->SetSizeDelta({400, 400});
    RectTransform *corner = RectTransform::Create("corner", panel->transform());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetSizeDelta({10, 10});
    // The anchor is half the panel's size from its centre, 400 / 2 = 200 on each axis.
    EXPECT_EQ(corner->transform()->localPosition(), Vector3(200, 200, 0));
    panel->SetSizeDelta({600, 200});
    EXPECT_EQ(corner->transform()->localPosition(), Vector3(300, 100, 0));
    // Moving the transform directly moves the anchored position with it.
    corner->transform()->SetLocalPosition({250, 100, 0});
    // The anchor is now at 300,100, so x is 250 - 300 = -50.
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-50, 0));
}

TEST_F(UiFixture, ZRotationReadsInZeroTo360AndTurnsTheCorners) {
    RectTransform *rt = RectTransform::Create("needle", canvasRect->transform());
    rt->SetSizeDelta({100, 20});
    rt->SetZRotation(-90.0f);
    EXPECT_NEAR(rt->zRotation(), 270.0f, 1e-3f);
    EXPECT_NEAR(rt->ScreenRotation(), 270.0f, 1e-2f);
    // A quarter turn swaps the sides of the 100x20 element's bounding rectangle.
    EXPECT_NEAR(rt->ScreenRect().width, 20.0f, 1e-2f);
    EXPECT_NEAR(rt->ScreenRect().height, 100.0f, 1e-2f);
    rt->SetZRotation(450.0f);
    EXPECT_NEAR(rt->zRotation(), 90.0f, 1e-3f);
}

TEST_F(UiFixture, FindByPathThroughNestedCanvases) {
    RectTransform *windows = RectTransform::Create("Windows over", canvasRect->transform());
    windows->gameObject()->AddComponent<Canvas>();
    RectTransform *blank = RectTransform::Create("blank", windows->transform());
    RectTransform::Create("Text", blank->transform());

    // This path starts with the root object's name, while FindChild below takes one relative to
    // the canvas.
    EXPECT_EQ(GameObject::Find("Canvas/Windows over/blank/Text"), blank->transform()->Find("Text")->gameObject());
    EXPECT_EQ(canvas->FindChild("Windows over/blank"), blank->gameObject());
    EXPECT_FALSE(windows->GetComponent<Canvas>()->isRootCanvas());
    EXPECT_EQ(windows->GetComponent<Canvas>()->rootCanvas(), canvas);

    LogCapture log;
    EXPECT_EQ(canvas->FindChild("Windows over/missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Windows over/missing"));
}
