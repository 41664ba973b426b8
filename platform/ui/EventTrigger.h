#pragma once
#include "engine/Component.h"
#include "ui/PointerHandler.h"
#include "ui/UIEvent.h"

// Pointer events of one element as listener lists, for code that binds methods to presses. It takes
// only the events that have listeners.
class EventTrigger : public Component, public PointerHandler {
public:
    UIEvent<PointerEventData &> onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit, onBeginDrag,
        onDrag, onEndDrag;

    unsigned pointerEvents() const override;
    void OnPointerDown(PointerEventData &e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData &e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData &e) override { onPointerClick.Invoke(e); }
    void OnPointerEnter(PointerEventData &e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData &e) override { onPointerExit.Invoke(e); }
    void OnBeginDrag(PointerEventData &e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData &e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData &e) override { onEndDrag.Invoke(e); }
};
