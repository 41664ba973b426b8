#pragma once
#include <vector>

#include "engine/Camera.h"
#include "engine/Color.h"
#include "engine/Vector2.h"

// A filled triangle on the screen: pixels with the origin at the bottom left, as the engine counts them.
struct ScreenTriangle {
    Vector2 points[3];
    Color color;
};

// Turns the visible shapes of the loaded scene into screen triangles seen by a camera, in drawing order:
// by sorting order, then from far to near. Faces turned away are dropped, the rest are shaded flat by how
// they face the light, and anything crossing the near plane is cut there.
class WorldProjector {
public:
    static std::vector<ScreenTriangle> Project(const Camera &camera);
    // Light on a face with this outward normal.
    static Color Shade(Color base, Vector3 normal);
    static Vector3 LightDirection();
};
