#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/PointerHandler.h"
#include "ui/Rect.h"
#include "ui/RectTransform.h"
#include "ui/UIEvent.h"

enum class MovementType { Unrestricted, Elastic, Clamped };

// A view onto content larger than the viewport, dragged by the pointer, with inertia. The content is
// moved by its anchored position. normalizedPosition is (0, 0) with the content's bottom left in view
// and (1, 1) with its top right in view; an axis whose content fits reads 0.
class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // nullptr: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 n);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
    Vector2 velocity() const { return speed; }
    void StopMovement() { speed = Vector2::zero(); }
    bool dragging() const { return isDragging; }

    unsigned pointerEvents() const override { return PointerBeginDrag | PointerDrag | PointerEndDrag; }
    void OnBeginDrag(PointerEventData &e) override;
    void OnDrag(PointerEventData &e) override;
    void OnEndDrag(PointerEventData &e) override;
    void LateUpdate() override;

protected:
    RectTransform *ViewRect() const;
    // The content's rectangle in the viewport's space.
    Rect ContentBounds() const;
    // How far the content must move to sit inside the view.
    Vector2 BoundsOffset() const;
    void MoveContentTo(Vector2 anchored);

private:
    Vector2 Axes(Vector2 v) const { return {horizontal ? v.x : 0.0f, vertical ? v.y : 0.0f}; }
    bool isDragging = false;
    Vector2 speed;
    Vector2 dragStartPointer, dragStartContent;
    Vector2 lastPosition;
    Vector2 lastNormalized;
};
