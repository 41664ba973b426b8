#pragma once
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

// The path an object leaves behind: a point each time it has moved minVertexDistance, each kept for
// time seconds (scaled clock). With autodestruct, the object goes once its trail has run out after it
// stopped moving.
class TrailRenderer : public Component {
public:
    float time = 5.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f, endWidth = 0.0f;
    Color startColor = Color::white(), endColor{1, 1, 1, 0};
    bool emitting = true;
    bool autodestruct = false;

    int positionCount() const { return static_cast<int>(points.size()); }
    // Oldest first. Out of range: logged, the origin.
    Vector3 GetPosition(int index) const;
    std::vector<Vector3> GetPositions() const;
    void Clear() { points.clear(); }

    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> points;
    bool hadPoints = false;
};
