#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

// A stand-alone wreck preview a designer may place in a scene (no tank uses it): at the first key press
// it hides the whole tank, shows the broken one and throws its parts apart with a tank's death blast
// around blowPos.
class BlowTank : public Component {
public:
    Ref<GameObject> normal;
    Ref<GameObject> broken;
    Ref<Transform> blowPos;

    void Update() override;
};
