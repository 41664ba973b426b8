#pragma once
#include "engine/Ref.h"
#include "ui/Graphic.h"
#include "ui/Selectable.h"
#include "ui/ToggleGroup.h"
#include "ui/UIEvent.h"

// An on/off switch flipped by a click. Its graphic (the check mark) is shown exactly while it is on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(PointerEventData &) override { Press(); }
    // A click from code.
    void Press();
    void Start() override { SetIsOnWithoutNotify(on); }

private:
    bool on = true;
};
