/*
 * Works out state and tint afresh on each call from the interactable flag, the canvas groups and
 * the pointer flags. Disabled outranks pressed and pressed outranks hovered, so a held control
 * looks pressed even after the pointer leaves it.
 */
#include "ui/Selectable.h"

#include "ui/CanvasGroup.h"

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(gameObject());
}

SelectionState Selectable::state() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pressed)
        return SelectionState::Pressed;
    return hovered ? SelectionState::Highlighted : SelectionState::Normal;
}

Color Selectable::tintColor() const {
    switch (state()) {
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Highlighted:
        return highlightedColor;
    default:
        return normalColor;
    }
}
