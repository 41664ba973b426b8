#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "ui/Rect.h"

class GameObject;

// The root of a UI tree. A root canvas covers the screen: it is laid out at the reference resolution
// scaled to the screen, matching its width (0) or height (1) or a blend (in between). Its local space is
// canvas units with the origin at the screen centre. A nested canvas is an ordinary element of its parent,
// unless overrideSorting gives it its own place in the drawing order.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases only
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    bool isRootCanvas() const;
    Canvas *rootCanvas() const;
    // The canvas whose sorting order this one draws with: itself when root or overriding.
    Canvas *sortingCanvas() const;
    int effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }
    float scaleFactor() const;
    // The screen in canvas units, centred on the canvas origin.
    Rect rootRect() const;

    // Between this root canvas's world space and screen pixels.
    Vector2 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    // Without a canvas: world units are pixels with the origin at the screen centre.
    static Vector2 DefaultWorldToScreen(Vector3 world);
    static Vector3 DefaultScreenToWorld(Vector2 screen);

    // A descendant by slash path; logged and nullptr when the path names no child.
    GameObject *FindChild(const std::string &path) const;

    // Root canvases lay their tree out at the end of a frame in which the screen size or scale, the
    // hierarchy or the set of elements changed, so each change reaches every element. Layout setters
    // lay out their own subtree at once.
    void LateUpdate() override;

private:
    bool laidOut = false;
    Rect laidOutRoot;
    unsigned long long laidOutHierarchy = 0, laidOutElements = 0;
};
