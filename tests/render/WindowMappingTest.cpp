/*
 * Checks the conversion between window points, counted from the top left, and engine pixels,
 * counted from the bottom left, including screens with more pixels than points. A mapping needs
 * its sizes set before points are converted.
 */
#include <gtest/gtest.h>

#include "render/WindowMapping.h"

namespace {
// For double density, (270, 480) is scaled by 1080 / 540 = 2 to (540, 960) and then flipped to y =
// 1920 - 960 = 960.
struct MappingCase {
    const char *what;
    int windowW, windowH, pixelW, pixelH;
    Vector2 window, engine;
};
} // namespace

TEST(WindowMapping, WindowPointsBecomeEnginePixelsFromTheBottomLeft) {
    const MappingCase cases[] = {
        {"top left", 540, 960, 540, 960, {0, 0}, {0, 960}},
        {"bottom right", 540, 960, 540, 960, {540, 960}, {540, 0}},
        {"inside", 540, 960, 540, 960, {100, 200}, {100, 760}},
        {"resized wider", 800, 600, 800, 600, {100, 200}, {100, 400}},
        {"double density", 540, 960, 1080, 1920, {270, 480}, {540, 960}},
        {"double density corner", 540, 960, 1080, 1920, {10, 0}, {20, 1920}},
    };
    for (const auto &c : cases) {
        WindowMapping m;
        m.SetSizes(c.windowW, c.windowH, c.pixelW, c.pixelH);
        Vector2 got = m.ToEngine(c.window.x, c.window.y);
        EXPECT_FLOAT_EQ(got.x, c.engine.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.engine.y) << c.what;
        // Drawing goes the other way: an engine pixel lands where the same window point is, in pixels.
        Vector2 surface = m.ToSurface(got);
        EXPECT_FLOAT_EQ(surface.x, c.window.x * c.pixelW / c.windowW) << c.what;
        EXPECT_FLOAT_EQ(surface.y, c.window.y * c.pixelH / c.windowH) << c.what;
    }
}

TEST(WindowMapping, FollowsAResize) {
    WindowMapping m;
    m.SetSizes(540, 960, 540, 960);
    EXPECT_FLOAT_EQ(m.ToEngine(0, 0).y, 960.0f);
    // Setting sizes again must replace the old ones entirely, so the same point now maps to the
    // new height.
    m.SetSizes(300, 400, 300, 400);
    EXPECT_FLOAT_EQ(m.ToEngine(0, 0).y, 400.0f);
    EXPECT_EQ(m.pixelWidth(), 300);
}

TEST(WindowMapping, EmptySizesDoNotDivideByZero) {
    WindowMapping m;
    m.SetSizes(0, 0, 0, 0);
    // Only finite numbers are asked for; which point a window without size gives is left open.
    Vector2 p = m.ToEngine(5, 5);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}
