#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class Text;

// The floating damage number over a hit tank: it sinks, shrinks and, after waitTimer, fades. Its
// object template ends itself; this never destroys it.
class DDScreen : public Component {
public:
    float ScreenOffset = 0.0f;
    Ref<Text> text;
    float _characterControllerHeight = 1.0f;
    float waitTimer = 1.0f;

    void Awake() override;
    void Update() override;

    // Fills in the damage and places the number over target (the hit tank's object).
    void SetText(const GameObject *target, int damage);
};
