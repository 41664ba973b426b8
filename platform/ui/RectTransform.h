#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "ui/Rect.h"

class Canvas;
class GameObject;

// The layout of a UI element, beside its Transform. The anchors mark a region of the parent's rectangle
// (fractions, (0,0) bottom left to (1,1) top right); sizeDelta is the element's size beyond that region;
// anchoredPosition places the pivot relative to the anchor reference point.
//
// The element's Transform is kept in step: its local position is the pivot's position relative to the
// parent's pivot, in canvas units, so a root canvas at the origin puts world (0, 0) at the screen centre.
// Moving the Transform directly moves the element too (the anchored position follows).
// Rotation (about z) and scale are the Transform's own.
class RectTransform : public Component {
public:
    // A new object with a rect transform under parent (nullptr: a root).
    static RectTransform *Create(const std::string &name, Transform *parent = nullptr);
    static RectTransform *Of(const GameObject *go);
    RectTransform() { ++elementsMade; }
    // How many elements have been made: a new one waits for its canvas to place it.
    static inline unsigned long long elementsMade = 0;

    Vector2 anchorMin() const { return anchorMinValue; }
    Vector2 anchorMax() const { return anchorMaxValue; }
    Vector2 pivot() const { return pivotValue; }
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Anchors at both corners of the parent and no size of its own: fills the parent.
    void Stretch();

    // Degrees about z, read in [0, 360).
    float zRotation() const;
    void SetZRotation(float degrees);

    int siblingIndex() const;
    void SetSiblingIndex(int index);

    // The element's rectangle in its own space (the pivot at the origin), in canvas units.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }

    Canvas *canvas() const;     // the nearest canvas on this object or above
    Canvas *rootCanvas() const; // the outermost one

    // Corners in screen pixels (origin bottom left): bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> ScreenCorners() const;
    // The bounds of the corners.
    Rect ScreenRect() const;
    // Degrees about z on screen, the sum down the hierarchy, in [0, 360).
    float ScreenRotation() const;
    Vector2 ScreenToLocalPoint(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // Writes the Transform's local position from the layout values, here and below.
    void LayoutTree();

private:
    friend class Canvas;
    void Layout();
    void Sync() const;
    Vector2 AnchorReference() const;
    // The same, given the rectangle this element is laid out in, so a tree walk passes it down
    // instead of climbing to the root again for every element.
    void LayoutIn(const Rect &parent);
    void SyncIn(const Rect &parent) const;
    Vector2 AnchorReferenceIn(const Rect &parent) const;
    Rect RectIn(const Rect &parent) const;
    void LayoutTreeIn(const Rect &parent);
    // The rectangle of whatever this element is laid out in, in the parent's space.
    Rect ParentRect() const;

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};
    mutable Vector2 anchoredPos;
    mutable Vector2 lastWritten;
    mutable bool placed = false;
};
