/*
 * Works out a canvas's place among its ancestors, its scale and its conversions between world
 * space and pixels, and lays the tree out when needed. Scale comes from the root canvas, so nested
 * canvases share it. LateUpdate compares the present state with what the last layout recorded, and
 * leaves the tree alone when nothing differs.
 */
#include "ui/Canvas.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "ui/RectTransform.h"

bool Canvas::isRootCanvas() const {
    const Transform *p = transform()->parent();
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

// Walks to the top of the hierarchy, so the outermost canvas found wins.
Canvas *Canvas::rootCanvas() const {
    Canvas *root = const_cast<Canvas *>(this);
    for (const Transform *t = transform()->parent(); t; t = t->parent())
        if (auto *c = t->gameObject()->GetComponent<Canvas>())
            root = c;
    return root;
}

// The search starts at this canvas and stops at the nearest one that overrides sorting or is a
// root.
Canvas *Canvas::sortingCanvas() const {
    for (const Transform *t = transform(); t; t = t->parent())
        if (auto *c = t->gameObject()->GetComponent<Canvas>(); c && (c->overrideSorting || c->isRootCanvas()))
            return c;
    return const_cast<Canvas *>(this);
}

float Canvas::scaleFactor() const {
    const Canvas *root = rootCanvas();
    if (root != this)
        return root->scaleFactor();
    // Without a usable reference size, one canvas unit is one pixel.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    float logW = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    // Blending logarithms treats doubling and halving evenly. A screen twice the reference width
    // and equal in height gives logs 1 and 0; a match of 0.5 then scales by 2 to the power 0.5,
    // about 1.41.
    return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

Rect Canvas::rootRect() const {
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width) / s, h = static_cast<float>(Screen::height) / s;
    // A 2160 by 3840 screen at scale 2 gives 1080 by 1920 units, with x running from -540 to 540.
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Vector2 Canvas::WorldToScreenPoint(Vector3 world) const {
    Vector3 local = transform()->InverseTransformPoint(world);
    float s = scaleFactor();
    return {Screen::width * 0.5f + local.x * s, Screen::height * 0.5f + local.y * s};
}

Vector3 Canvas::ScreenToWorldPoint(Vector2 screen) const {
    float s = scaleFactor();
    Vector3 local((screen.x - Screen::width * 0.5f) / s, (screen.y - Screen::height * 0.5f) / s, 0.0f);
    return transform()->TransformPoint(local);
}

Vector2 Canvas::DefaultWorldToScreen(Vector3 world) {
    return {Screen::width * 0.5f + world.x, Screen::height * 0.5f + world.y};
}

Vector3 Canvas::DefaultScreenToWorld(Vector2 screen) {
    return {screen.x - Screen::width * 0.5f, screen.y - Screen::height * 0.5f, 0.0f};
}

GameObject *Canvas::FindChild(const std::string &path) const {
    Transform *t = transform()->Find(path);
    if (!t) {
        Log::Error("Canvas \"" + gameObject()->name + "\" has no child \"" + path + "\"");
        return nullptr;
    }
    return t->gameObject();
}

void Canvas::LateUpdate() {
    if (!isRootCanvas())
        return;
    Rect root = rootRect();
    if (laidOut && root == laidOutRoot && laidOutHierarchy == Transform::hierarchyVersion &&
        laidOutElements == RectTransform::elementsMade)
        return;
    if (auto *rt = gameObject()->GetComponent<RectTransform>())
        rt->LayoutTree();
    // Recorded after the layout, so hierarchy changes made during it do not cause another pass
    // next frame.
    laidOut = true;
    laidOutRoot = root;
    laidOutHierarchy = Transform::hierarchyVersion;
    laidOutElements = RectTransform::elementsMade;
}
