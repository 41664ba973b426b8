/*
 * Keeps a trail as a list of timed points: each LateUpdate first drops the expired ones at the
 * front of the list, then may add the present position at the back.
 */
#include "ui/TrailRenderer.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("Trail point " + std::to_string(index) + " is out of range (" + std::to_string(positionCount()) +
                   " points)");
        return Vector3::zero();
    }
    return points[index].position;
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
    std::vector<Vector3> out;
    for (const Point &p : points)
        out.push_back(p.position);
    return out;
}

void TrailRenderer::LateUpdate() {
    float now = Time::time;
    // With time 5, a point born at 10 stays through 15 and goes in the first update after that.
    std::erase_if(points, [&](const Point &p) { return now - p.born > time; });
    if (emitting) {
        Vector3 at = transform()->position();
        // Distance is measured from the last kept point, not the last frame, so slow movement
        // still adds up to a new point.
        if (points.empty() || Vector3::Distance(points.back().position, at) >= minVertexDistance)
            points.push_back({at, now});
    }
    // Remembers that a trail once existed, so autodestruct spares an object that has not laid its
    // first point yet.
    hadPoints = hadPoints || !points.empty();
    if (autodestruct && hadPoints && points.empty())
        Object::Destroy(gameObject());
}
