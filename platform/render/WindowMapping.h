#pragma once
#include "engine/Vector2.h"

// Between the window's coordinates (points from the top left, as the system reports the mouse) and the
// engine's (drawable pixels from the bottom left). The two differ in scale on high-density displays.
class WindowMapping {
public:
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    int pixelWidth() const { return pixelW; }
    int pixelHeight() const { return pixelH; }

    Vector2 ToEngine(float windowX, float windowY) const;
    // A pixel position from the engine to the drawing surface (origin top left, pixels).
    Vector2 ToSurface(Vector2 engine) const { return {engine.x, float(pixelH) - engine.y}; }

private:
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
};
