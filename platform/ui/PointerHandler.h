#pragma once
#include "ui/PointerEventData.h"

enum PointerEvent : unsigned {
    PointerDown = 1u << 0,
    PointerUp = 1u << 1,
    PointerClick = 1u << 2,
    PointerEnter = 1u << 3,
    PointerExit = 1u << 4,
    PointerBeginDrag = 1u << 5,
    PointerDrag = 1u << 6,
    PointerEndDrag = 1u << 7,
};

// Implemented by components that take pointer events. The event system sends each event to the
// nearest enabled handler, from the object under the pointer up through its parents, whose
// pointerEvents() includes it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual unsigned pointerEvents() const = 0;
    virtual void OnPointerDown(PointerEventData &) {}
    virtual void OnPointerUp(PointerEventData &) {}
    virtual void OnPointerClick(PointerEventData &) {}
    virtual void OnPointerEnter(PointerEventData &) {}
    virtual void OnPointerExit(PointerEventData &) {}
    virtual void OnBeginDrag(PointerEventData &) {}
    virtual void OnDrag(PointerEventData &) {}
    virtual void OnEndDrag(PointerEventData &) {}
};
