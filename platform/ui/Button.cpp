/*
 * Invokes the click listeners while the button is active, enabled and interactable.
 */
#include "ui/Button.h"

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable())
        onClick.Invoke();
}
