#pragma once
#include <vector>

#include "engine/Vector2.h"

class GameObject;
class Graphic;

struct UIRaycastResult {
    GameObject *gameObject = nullptr;
    Graphic *graphic = nullptr;
    int sortingOrder = 0;
};

// Finds the UI elements under a screen point, topmost first, in the reverse of the drawing order
// (UIDrawList). Only graphics that are ray targets, in active objects, under canvas groups that block
// rays, inside their masks and containing the point count.
class UIRaycaster {
public:
    static std::vector<UIRaycastResult> RaycastAll(Vector2 screenPoint);
    // The topmost, or an empty result.
    static UIRaycastResult Raycast(Vector2 screenPoint);
};
