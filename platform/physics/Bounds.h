/*
 * Box tests on a centre and half-size, with the corners worked out afresh on each call.
 */
#pragma once
#include "engine/Vector3.h"

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching faces count as overlap: x spans 0 to 2 and 2 to 4 meet, since 2 <= 2.
    bool Intersects(const Bounds &o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
};
