/*
 * Holds a polyline's points and checks each single index first, so a bad one is logged instead of
 * reaching the vector.
 */
#include "ui/LineRenderer.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void LineRenderer::SetPositionCount(int count) {
    // A negative count would turn into a huge size_t, so it empties the line instead.
    points.resize(static_cast<size_t>(count > 0 ? count : 0));
}

bool LineRenderer::InRange(int index) const {
    if (index >= 0 && index < positionCount())
        return true;
    Log::Error("Line point " + std::to_string(index) + " is out of range (" + std::to_string(positionCount()) +
               " points)");
    return false;
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (InRange(index))
        points[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return InRange(index) ? points[index] : Vector3::zero();
}
