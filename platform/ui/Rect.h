/*
 * Rectangle arithmetic for layout, clipping and hit tests, with the far edges worked out from the
 * corner and the size. A negative width or height is kept as given, so xMax() can lie below
 * xMin().
 */
#pragma once
#include "engine/Vector2.h"

// An axis-aligned rectangle: the corner with the smallest coordinates and the size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : x(x), y(y), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Both edges count as inside: a point on the border shared by two neighbours is in both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The overlap, empty (zero size) when there is none.
    Rect Intersect(const Rect &o) const {
        float x0 = Mathf::Max(x, o.x), y0 = Mathf::Max(y, o.y);
        float x1 = Mathf::Min(xMax(), o.xMax()), y1 = Mathf::Min(yMax(), o.yMax());
        // For x spans 0 to 10 and 20 to 30, x0 is 20 and x1 is 10, so the width is held at 0
        // instead of -10.
        return {x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0)};
    }
    bool operator==(const Rect &o) const {
        return Mathf::Abs(x - o.x) < 1e-3f && Mathf::Abs(y - o.y) < 1e-3f && Mathf::Abs(width - o.width) < 1e-3f &&
               Mathf::Abs(height - o.height) < 1e-3f;
    }
};
