#pragma once
#include "ui/Selectable.h"
#include "ui/UIEvent.h"

// Calls onClick when a press is released over it while it is interactable.
class Button : public Selectable {
public:
    UIEvent<> onClick;

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(PointerEventData &) override { Press(); }
    // A click from code: the same as the pointer's, ignored when not interactable.
    void Press();
};
