#pragma once
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

// A polyline for the renderer to draw (aim lines and the like).
class LineRenderer : public Component {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int count);
    // Out of range: logged, nothing set / the origin.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3> &positions) { points = positions; }
    const std::vector<Vector3> &positions() const { return points; }

private:
    bool InRange(int index) const;
    std::vector<Vector3> points;
};
