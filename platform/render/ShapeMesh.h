#pragma once
#include <vector>

#include "ShapeRenderer.h"
#include "engine/Vector3.h"

struct MeshTriangle {
    Vector3 v[3];
};

// The triangles of a solid shape in its own frame (centred on the origin, already sized). Large faces come
// cut into pieces so that sorting by distance still works for objects standing on them.
class ShapeMesh {
public:
    static std::vector<MeshTriangle> Build(ShapeKind kind, Vector3 size);
    // Convex shapes show only the side facing the camera; a disc shows both.
    static bool TwoSided(ShapeKind kind) { return kind == ShapeKind::Disc; }
};
