/*
 * Plain two-float vector arithmetic for points and directions, where operations return new values
 * and only the compound assignments change the object. Lengths and comparisons carry small
 * tolerances, so near-zero and nearly equal vectors are treated as zero and equal.
 */
#pragma once
#include "Mathf.h"

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors no longer than 1e-5 give zero, so a caller needing a unit vector must handle
        // that result.
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2 &operator+=(Vector2 o) { return *this = *this + o; }
    Vector2 &operator-=(Vector2 o) { return *this = *this - o; }
    Vector2 &operator*=(float s) { return *this = *this * s; }
    // Equal means less than 1e-5 apart. Two vectors can each equal a third without equalling one
    // another, so this does not suit hashing.
    bool operator==(const Vector2 &o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector2 &o) const { return !(*this == o); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // Unsigned angle in degrees.
    static float Angle(Vector2 a, Vector2 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f)
            return 0.0f;
        // Rounding can push the cosine slightly past 1, where acos would return NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        Vector2 d = target - current;
        float m = d.magnitude();
        // Returning the target prevents overshoot, and the zero test avoids dividing by 0 when
        // maxDelta is negative. From (0, 0) towards (3, 4) with maxDelta 1, the length is 5 and
        // the result (0.6, 0.8).
        if (m <= maxDelta || m == 0.0f)
            return target;
        return current + d / m * maxDelta;
    }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}
