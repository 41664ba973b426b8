/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a Transform
 * position, and maps between that rectangle and the screen. Single queries climb the parents for
 * the rectangle to work from, while a tree layout hands rectangles downwards. The Transform can
 * also be moved from outside: a local position that differs from lastWritten is taken as such a
 * move and folded into anchoredPos. The layout setters therefore sync first, then store the new
 * value, then lay out.
 */
#include "ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "ui/Canvas.h"

namespace {
// A plain object in a UI tree has no rectangle of its own: it passes on the nearest one, centred on itself.
Rect RectOf(const Transform *t) {
    // Above the root the screen stands in, centred on the origin: 1920 by 1080 gives a corner of
    // (-960, -540).
    if (!t) {
        float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        return {-w * 0.5f, -h * 0.5f, w, h};
    }
    // rect() asks for its own parent's rectangle in turn, so this climbs until it meets a root
    // canvas or runs out of parents.
    if (auto *rt = RectTransform::Of(t->gameObject()))
        return rt->rect();
    Vector2 s = RectOf(t->parent()).size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (a < 0.0f)
        a += 360.0f;
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float, which
    // would break the half-open range.
    return a >= 360.0f ? 0.0f : a;
}
} // namespace

RectTransform *RectTransform::Create(const std::string &name, Transform *parent) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

RectTransform *RectTransform::Of(const GameObject *go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPos;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // An outside move must be read against the old anchors. With the new ones already stored, the
    // anchored position would be worked out from the wrong reference point. The other anchor and
    // pivot setters keep the same order.
    Sync();
    anchorMinValue = v;
    LayoutTree();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMaxValue = v;
    LayoutTree();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMinValue = min;
    anchorMaxValue = max;
    LayoutTree();
}
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivotValue = v;
    LayoutTree();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    sizeDeltaValue = v;
    LayoutTree();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Brings lastWritten up to date although anchoredPos is replaced next. Otherwise the sync
    // inside the layout would see the outside move and overwrite v with it.
    Sync();
    anchoredPos = v;
    // Laying out this element alone is enough: children depend on its size and pivot, and neither
    // changes here.
    Layout();
}
void RectTransform::Stretch() {
    Sync();
    anchorMinValue = Vector2::zero();
    anchorMaxValue = Vector2::one();
    sizeDeltaValue = Vector2::zero();
    anchoredPos = Vector2::zero();
    LayoutTree();
}

float RectTransform::zRotation() const {
    return Wrap360(transform()->localEulerAngles().z);
}
void RectTransform::SetZRotation(float degrees) {
    transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, degrees));
}

int RectTransform::siblingIndex() const {
    return transform()->GetSiblingIndex();
}
void RectTransform::SetSiblingIndex(int index) {
    transform()->SetSiblingIndex(index);
}

Rect RectTransform::ParentRect() const {
    return RectOf(transform()->parent());
}

Rect RectTransform::rect() const {
    if (auto *c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas())
        return c->rootRect();
    return RectIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect &p) const {
    // With a parent 800 wide, anchors 0 and 1 and a size delta of -20, the width is 780; a pivot
    // of 0.5 then puts the left edge at -390.
    float w = p.width * (anchorMaxValue.x - anchorMinValue.x) + sizeDeltaValue.x;
    float h = p.height * (anchorMaxValue.y - anchorMinValue.y) + sizeDeltaValue.y;
    return {-pivotValue.x * w, -pivotValue.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    return AnchorReferenceIn(ParentRect());
}

Vector2 RectTransform::AnchorReferenceIn(const Rect &p) const {
    // The pivot picks the point between the anchors: for anchors 0.25 and 0.75 and pivot 0 the
    // fraction is 0.25, which in a parent from -400 to 400 is -200.
    float ax = Mathf::LerpUnclamped(anchorMinValue.x, anchorMaxValue.x, pivotValue.x);
    float ay = Mathf::LerpUnclamped(anchorMinValue.y, anchorMaxValue.y, pivotValue.y);
    return {p.x + p.width * ax, p.y + p.height * ay};
}

void RectTransform::Sync() const {
    Vector3 lp = transform()->localPosition();
    // Compares before asking for the parent's rectangle, so an element that has not moved is
    // spared the climb.
    if (placed && Vector2(lp.x, lp.y) != lastWritten)
        SyncIn(ParentRect());
}

void RectTransform::SyncIn(const Rect &parent) const {
    Vector3 lp = transform()->localPosition();
    Vector2 now(lp.x, lp.y);
    // Until the first layout the Transform's position says nothing about the anchored position, so
    // it must not replace it.
    if (placed && now != lastWritten) {
        anchoredPos = now - AnchorReferenceIn(parent);
        lastWritten = now;
    }
}

void RectTransform::Layout() {
    if (auto *c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas())
        return; // a root canvas is placed by the scene, not by a parent rectangle
    LayoutIn(ParentRect());
}

void RectTransform::LayoutIn(const Rect &parent) {
    SyncIn(parent);
    Vector2 p = AnchorReferenceIn(parent) + anchoredPos;
    // Only x and y belong to the layout; z is carried over, and an element already in place gets
    // no write.
    Vector3 lp = transform()->localPosition();
    if (lp.x != p.x || lp.y != p.y)
        transform()->SetLocalPosition(Vector3(p.x, p.y, lp.z));
    // Records the layout's own result, so that the next sync does not mistake it for an outside
    // move.
    lastWritten = p;
    placed = true;
}

void RectTransform::LayoutTree() {
    LayoutTreeIn(ParentRect());
}

// Goes parent first, because a child's place and size follow from the rectangle computed here. A
// root canvas supplies its own rectangle and ignores the one passed in.
void RectTransform::LayoutTreeIn(const Rect &parent) {
    Rect own;
    if (auto *c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) {
        own = c->rootRect();
    } else {
        LayoutIn(parent);
        own = RectIn(parent);
    }
    // A plain object in between passes on this rectangle's size, centred on itself.
    Vector2 s = own.size();
    Rect centred{-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    for (Transform *child : transform()->Children()) {
        if (auto *rt = child->gameObject()->GetComponent<RectTransform>())
            rt->LayoutTreeIn(own);
        else
            for (Transform *grand : child->Children())
                if (auto *g = grand->gameObject()->GetComponent<RectTransform>())
                    g->LayoutTreeIn(centred);
    }
}

Canvas *RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Canvas *RectTransform::rootCanvas() const {
    Canvas *c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    Rect r = rect();
    // The order matters to ScreenRotation, which takes the edge from corner 0 to corner 3 as the
    // bottom edge.
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Canvas *root = rootCanvas();
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        Vector3 world = transform()->TransformPoint(Vector3(local[i]));
        out[i] = root ? root->WorldToScreenPoint(world) : Canvas::DefaultWorldToScreen(world);
    }
    return out;
}

Rect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    // Starts from a real corner, since starting from zero would stretch the bounds to the screen
    // origin. A square of 100 pixels turned by 45 degrees yields bounds about 141 wide.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector2 &p : c) {
        x0 = Mathf::Min(x0, p.x);
        y0 = Mathf::Min(y0, p.y);
        x1 = Mathf::Max(x1, p.x);
        y1 = Mathf::Max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float RectTransform::ScreenRotation() const {
    auto c = ScreenCorners();
    Vector2 edge = c[3] - c[0];
    // A bottom edge pointing straight down gives -90 from Atan2, reported as 270.
    return Wrap360(Mathf::Atan2(edge.y, edge.x) * Mathf::Rad2Deg);
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screen) const {
    Canvas *root = rootCanvas();
    Vector3 world = root ? root->ScreenToWorldPoint(screen) : Canvas::DefaultScreenToWorld(screen);
    Vector3 local = transform()->InverseTransformPoint(world);
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    // Tests in the element's own space, so a rotated element is hit by its true shape and not by
    // its larger screen bounds.
    return rect().Contains(ScreenToLocalPoint(screen));
}
