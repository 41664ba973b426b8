#pragma once
#include "engine/Ref.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/UIEvent.h"

// A value between minValue and maxValue, set by code or by pressing and dragging along it (left to
// right). The fill rectangle's right anchor and the handle's anchors follow the value.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    // Held to the current range (and rounded when wholeNumbers).
    float value() const { return Constrain(stored); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerDrag | PointerBeginDrag; }
    void OnPointerDown(PointerEventData &e) override;
    void OnDrag(PointerEventData &e) override { FollowPointer(e); }

private:
    float Constrain(float v) const;
    void FollowPointer(const PointerEventData &e);
    void UpdateVisuals();
    float stored = 0.0f;
};
