/*
 * Three-float vector arithmetic for positions, directions, scales and angles, converting
 * implicitly to and from Vector2. Products, projections and angles are built from Dot, Cross and
 * the two magnitude functions, with tolerances that turn degenerate input into zero vectors or
 * angles instead of NaN. Operations return new values except for Normalize and the compound
 * assignments.
 */
#pragma once
#include "Mathf.h"
#include "Vector2.h"

// Left-handed, y up: forward is +z, right is +x.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Implicit, so passing a Vector3 where a Vector2 is expected silently drops z; converting back
    // gives z 0.
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // The cutoff avoids dividing by a length near 0; such vectors become zero, not unit
        // length.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3 &operator+=(Vector3 o) { return *this = *this + o; }
    Vector3 &operator-=(Vector3 o) { return *this = *this - o; }
    Vector3 &operator*=(float s) { return *this = *this * s; }
    Vector3 &operator/=(float s) { return *this = *this / s; }
    // Approximate equality, as the game's engine compared vectors.
    bool operator==(const Vector3 &o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector3 &o) const { return !(*this == o); }
    // Unchecked: every index other than 0 and 1 reads z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of operands sets the sign. With these axes right cross up is (0, 0, 1), which
        // is forward, and swapping them gives back.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // A t outside 0 to 1 extrapolates, which Lerp prevents by clamping: from 0 to 10, t 1.5 gives
    // 15 here and 10 there.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Arriving returns the exact target, so a caller may step until equal without
        // overshooting. The zero test covers a negative maxDelta, which otherwise moves away from
        // the target.
        if (m <= maxDelta || m == 0.0f)
            return target;
        return current + d / m * maxDelta;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float s = Dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be a unit vector. Projecting (3,
        // 4, 0) on (2, 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0). A normal near zero gives zero, so
        // ProjectOnPlane then returns v unchanged.
        return s < Mathf::Epsilon ? zero() : onNormal * (Dot(v, onNormal) / s);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // Needs a unit normal, as nothing divides by its length. Direction (1, -1, 0) against normal
    // (0, 1, 0) has dot -1 and becomes (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float m = v.magnitude();
        return m > maxLength ? v / m * maxLength : v;
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f)
            return 0.0f;
        // The clamp absorbs rounding that would put the cosine outside acos's domain and produce
        // NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from a to b seen around axis; positive is clockwise looking down the axis (left-handed).
    static float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
        float angle = Angle(a, b);
        // Only the sign of the dot matters, so axis need not be unit length. From forward to right
        // about up the cross product is up, giving +90; a dot of 0 keeps the angle positive.
        return Dot(axis, Cross(a, b)) < 0.0f ? -angle : angle;
    }
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}
