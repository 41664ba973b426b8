/*
 * Stores the window and drawable sizes, each at least one so that ToEngine never divides by zero.
 */
#include "WindowMapping.h"

#include <algorithm>

void WindowMapping::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW = std::max(windowWidth, 1);
    windowH = std::max(windowHeight, 1);
    pixelW = std::max(pixelWidth, 1);
    pixelH = std::max(pixelHeight, 1);
}

// With an 800x600 window and 1600x1200 pixels, (100, 50) becomes (200, 1100).
Vector2 WindowMapping::ToEngine(float windowX, float windowY) const {
    float x = windowX * float(pixelW) / float(windowW);
    float y = windowY * float(pixelH) / float(windowH);
    return {x, float(pixelH) - y};
}
