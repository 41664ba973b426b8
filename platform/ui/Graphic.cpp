/*
 * Looks up a graphic's rectangle, canvas and inherited alpha on each call, storing none of them.
 */
#include "ui/Graphic.h"

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/RectTransform.h"

RectTransform *Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas *Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

float Graphic::inheritedAlpha() const {
    return CanvasGroup::AlphaAt(gameObject());
}

Color Graphic::drawColor() const {
    // Works on a copy, so color keeps its own alpha: 0.8 under an inherited 0.5 draws at 0.4.
    Color c = color;
    c.a *= inheritedAlpha();
    return c;
}
