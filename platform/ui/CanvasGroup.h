#pragma once
#include "engine/Component.h"

class GameObject;

// Alpha and input settings for a subtree. Each value combines with the groups above it (alpha
// multiplies, the flags must all be on) up to a group that ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on go and above it make of it.
    static float AlphaAt(const GameObject *go);
    static bool InteractableAt(const GameObject *go);
    static bool BlocksRaycastsAt(const GameObject *go);
};
