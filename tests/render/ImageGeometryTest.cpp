/*
 * Checks the triangles that ImageGeometry makes for an image by asking whether chosen points fall
 * inside them. The fixture holds one image and a draw item pointing at it; a test changes the
 * image's settings or the item's corners, builds the triangles and probes them. Because only
 * coverage is compared, the way an area is cut into triangles does not matter.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "render/ImageGeometry.h"
#include "ui/Image.h"

namespace {
// Each cross product tells on which side of an edge the point lies, and mixed signs mean it is
// outside. Accepting either sign makes the winding irrelevant, and a zero lets points on an edge
// count as covered. For (0, 0), (0, 100), (100, 100) the point (20, 50) gives -2000, -5000 and
// -3000, so it is inside.
bool Covers(const std::vector<ScreenTriangle> &tris, Vector2 p) {
    for (const auto &t : tris) {
        auto side = [](Vector2 a, Vector2 b, Vector2 c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        float d1 = side(t.points[0], t.points[1], p), d2 = side(t.points[1], t.points[2], p),
              d3 = side(t.points[2], t.points[0], p);
        if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0)))
            return true;
    }
    return false;
}

// The corners go bottom left, top left, top right, bottom right, with y pointing up. Tests that
// replace them keep this order.
class ImageGeometryTest : public ::testing::Test {
protected:
    ImageGeometryTest() {
        image = GameObject::Create("Image")->AddComponent<Image>();
        item.image = image;
        item.graphic = image;
        item.color = Color::white();
        // A 100 x 100 square from (100, 100).
        item.corners = {Vector2(100, 100), Vector2(100, 200), Vector2(200, 200), Vector2(200, 100)};
    }
    // Constructed before the constructor's body creates the image object, and destroyed after the
    // item that points at it.
    EngineContext ctx;
    Image *image = nullptr;
    UIDrawItem item;
};
} // namespace

TEST_F(ImageGeometryTest, FillsCoverOnlyTheirShare) {
    image->type = ImageType::Filled;
    // The points are picked close to the cut. A bottom quarter covers y 100 to 125, so 110 is in
    // and 140 is out. A radial fill of 0.9 leaves the last 36 degrees before the top open, and
    // (140, 190) lies about 14 degrees left of the top.
    struct Case {
        const char *what;
        FillMethod method;
        int origin;
        float amount;
        Vector2 inside, outside;
    } cases[] = {
        {"left half", FillMethod::Horizontal, 0, 0.5f, {120, 150}, {180, 150}},
        {"right half", FillMethod::Horizontal, 1, 0.5f, {180, 150}, {120, 150}},
        {"bottom quarter", FillMethod::Vertical, 0, 0.25f, {150, 110}, {150, 140}},
        {"top quarter", FillMethod::Vertical, 1, 0.25f, {150, 190}, {150, 160}},
        // Clockwise from the top: a quarter is the top right.
        {"radial quarter", FillMethod::Radial360, 0, 0.25f, {180, 180}, {120, 180}},
        {"radial most", FillMethod::Radial360, 0, 0.9f, {120, 120}, {140, 190}},
    };
    for (const auto &c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        auto tris = ImageGeometry::Triangles(item);
        EXPECT_TRUE(Covers(tris, c.inside)) << c.what;
        EXPECT_FALSE(Covers(tris, c.outside)) << c.what;
    }
    // An empty fill must give no triangles at all, not some without area.
    image->SetFillAmount(0.0f);
    EXPECT_TRUE(ImageGeometry::Triangles(item).empty());
}

TEST_F(ImageGeometryTest, SpriteShapesTintAndAspect) {
    auto circle = std::make_shared<Sprite>(Sprite{"dot", SpriteShape::Circle, {1, 0.5f, 0, 1}, 64, 64, 0, ""});
    image->sprite = circle;
    item.color = {1, 1, 1, 0.5f};
    auto tris = ImageGeometry::Triangles(item);
    EXPECT_TRUE(Covers(tris, {150, 150}));
    EXPECT_FALSE(Covers(tris, {103, 103})); // a circle leaves the corners out
    // The sprite's colour and the item's are multiplied channel by channel, so the alpha is 1 *
    // 0.5.
    EXPECT_EQ(tris.front().color, Color(1, 0.5f, 0, 0.5f));

    // A square sprite in a wide rectangle keeps its aspect in the middle.
    item.corners = {Vector2(0, 0), Vector2(0, 100), Vector2(300, 100), Vector2(300, 0)};
    image->sprite = std::make_shared<Sprite>(Sprite{"sq", SpriteShape::Rectangle, Color::white(), 64, 64, 0, ""});
    // The 64 x 64 sprite becomes a 100 x 100 square at x 100 to 200, so x = 50 is in the rectangle
    // but outside the picture.
    image->preserveAspect = true;
    tris = ImageGeometry::Triangles(item);
    EXPECT_TRUE(Covers(tris, {150, 50}));
    EXPECT_FALSE(Covers(tris, {50, 50}));
}

TEST_F(ImageGeometryTest, TurnsWithTheElement) {
    // The square turned 45 degrees: a diamond around (150, 150).
    float r = 70.71f;
    // Here r is half the square's diagonal, 50 * 1.4142. The point (150, 210) was above the
    // square's top at 200 but is inside the diamond; (105, 105) was in the square, but 45 + 45 =
    // 90 is beyond 70.71.
    item.corners = {Vector2(150, 150 - r), Vector2(150 - r, 150), Vector2(150, 150 + r), Vector2(150 + r, 150)};
    auto tris = ImageGeometry::Triangles(item);
    EXPECT_TRUE(Covers(tris, {150, 210}));
    EXPECT_FALSE(Covers(tris, {105, 105}));
}
