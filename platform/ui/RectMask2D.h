#pragma once
#include "engine/Component.h"
#include "ui/Rect.h"

class GameObject;

// Clips the elements below it to its own rectangle (scroll view viewports).
class RectMask2D : public Component {
public:
    // The screen rectangle go is clipped to by the enabled masks above it; false when nothing clips it.
    static bool ClipAt(const GameObject *go, Rect &clip);
};
