/*
 * Holds a colour as four float channels, opaque unless an alpha is given, with named constants,
 * blending and a tolerant comparison.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Mathf.h"

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // t is clamped, so the blend never overshoots either end. Alpha blends like the rest: clear()
    // to white() at 0.25 gives 0.25 in all four channels.
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Reads "#RRGGBB", "#RRGGBBAA" or a few colour names as rich text writes them; false when it is none.
    static bool TryParseHtmlString(const std::string &text, Color &out);

    // Equal within 0.0001 per channel, which absorbs rounding yet keeps neighbouring 8-bit steps,
    // 1/255 or about 0.0039 apart, distinct.
    bool operator==(const Color &o) const {
        return Mathf::Abs(r - o.r) < 1e-4f && Mathf::Abs(g - o.g) < 1e-4f && Mathf::Abs(b - o.b) < 1e-4f &&
               Mathf::Abs(a - o.a) < 1e-4f;
    }
    bool operator!=(const Color &o) const { return !(*this == o); }
};
