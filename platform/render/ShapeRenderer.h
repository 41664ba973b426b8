#pragma once
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Vector3.h"

enum class ShapeKind { Box, Sphere, Cylinder, Capsule, Disc, Line };

// How the desktop window shows a world object: a plain solid in the object's local frame, moved, turned and
// scaled with its transform. Sizes are full extents in local units:
//   Box       x, y, z;
//   Sphere    diameters along x, y, z;
//   Cylinder  diameter x (and z), height y, its axis along local y;
//   Capsule   as the cylinder, the height including both round ends;
//   Disc      diameter x (and z), flat in the local xz plane, seen from both sides;
//   Line      the polyline through `points` (local), `lineWidth` pixels wide.
class ShapeRenderer : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    Vector3 size = Vector3::one();
    Vector3 center; // local offset of the shape's middle
    Color color = Color::white();
    bool visible = true;
    // Lower orders are drawn first, whatever their distance (the ground under everything on it).
    int sortingOrder = 0;
    std::vector<Vector3> points;
    float lineWidth = 3.0f;

    // A shape on an object, as the templates build their looks.
    static ShapeRenderer *Add(GameObject *go, ShapeKind kind, Vector3 size, Color color,
                              Vector3 center = Vector3::zero()) {
        ShapeRenderer *shape = go->AddComponent<ShapeRenderer>();
        shape->kind = kind;
        shape->size = size;
        shape->color = color;
        shape->center = center;
        return shape;
    }
};
