#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/PointerHandler.h"

class Animator;

// A button's press and release animation, with the click sound when m_lock is set. It takes the
// pointer's down and up, so it goes on the button's hit graphic or before the Button on its object.
class btnAnimation : public Component, public PointerHandler {
public:
    Ref<Animator> m_animator_btn;
    float m_normalized_time_animation = 0.1f;
    bool m_lock = false;

    void EnterHandler();
    void ExitHandler();

    unsigned pointerEvents() const override { return PointerDown | PointerUp; }
    void OnPointerDown(PointerEventData &) override { EnterHandler(); }
    void OnPointerUp(PointerEventData &) override { ExitHandler(); }
};
