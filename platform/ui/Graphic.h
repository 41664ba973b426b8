#pragma once
#include "engine/Color.h"
#include "engine/Component.h"

class Canvas;
class RectTransform;

// Something drawn in a UI tree: a colour and whether it catches pointer rays. Needs a RectTransform on
// its object (elements without one are neither drawn nor hit).
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform *rectTransform() const;
    Canvas *canvas() const;
    // The alpha the canvas groups above give it.
    float inheritedAlpha() const;
    // color with the inherited alpha applied: what the renderer fills with.
    Color drawColor() const;
    void SetAlpha(float a) { color.a = a; }
};
