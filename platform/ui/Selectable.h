#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Graphic.h"
#include "ui/PointerHandler.h"

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The base of the controls: whether it takes input, and the tint its target graphic gets in each state
// (the renderer multiplies the graphic's colour by tintColor()).
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Its own flag and the canvas groups above it.
    bool IsInteractable() const;
    SelectionState state() const;
    Color tintColor() const;

    unsigned pointerEvents() const override { return PointerDown | PointerUp | PointerEnter | PointerExit; }
    void OnPointerDown(PointerEventData &) override { pressed = true; }
    void OnPointerUp(PointerEventData &) override { pressed = false; }
    void OnPointerEnter(PointerEventData &) override { hovered = true; }
    void OnPointerExit(PointerEventData &) override { hovered = false; }
    void OnDisable() override { pressed = hovered = false; }

private:
    bool pressed = false;
    bool hovered = false;
};
