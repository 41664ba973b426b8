/*
 * Turns values, fractions and pointer positions into one constrained value and re-anchors the fill
 * and handle to show it. All routes end in SetValueWithoutNotify; SetValue wraps it and notifies
 * only when the value really changed.
 */
#include "ui/Slider.h"

#include <cmath>

float Slider::Constrain(float v) const {
    // Sorting the limits lets a slider run backwards, with minValue above maxValue.
    float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
    // NaN fails every comparison and could slip through the clamp.
    if (std::isnan(v))
        v = lo;
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // Compared after constraining, so dragging on past an end raises no further events.
    if (value() != before)
        onValueChanged.Invoke(value());
}

void Slider::SetValueWithoutNotify(float v) {
    stored = Constrain(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(n)));
}

void Slider::OnPointerDown(PointerEventData &e) {
    Selectable::OnPointerDown(e);
    FollowPointer(e);
}

void Slider::FollowPointer(const PointerEventData &e) {
    if (!IsInteractable())
        return;
    auto *rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    Rect r = rt->rect();
    if (r.width <= 0.0f)
        return;
    Vector2 local = rt->ScreenToLocalPoint(e.position);
    // With a left edge of -100 and a width of 200, a local x of 50 gives 0.75.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (auto *fill = fillRect.get())
        fill->SetAnchors(Vector2(0.0f, 0.0f), Vector2(n, 1.0f));
    if (auto *handle = handleRect.get())
        handle->SetAnchors(Vector2(n, 0.0f), Vector2(n, 1.0f));
}
