#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class DropObjectManager;
class NetView;

// A supply airplane: flies level at 7 units a second toward its drop point, releases one random crate when
// it passes over it and is gone 8 seconds after it was sent. The master moves it; the others follow.
class Airplane : public Component {
public:
    static constexpr float Speed = 7.0f;
    static constexpr float DropDistance = 0.15f;

    Vector3 dir;
    int dropPointNumber = 0;
    float lifeTime = 8.0f;
    bool dropped = false;
    Ref<DropObjectManager> dropObjManager;

    void Awake() override;
    void Update() override;

    // The horizontal heading and the airplane's facing. A drop point straight below the spawn gives no
    // heading; the airplane then keeps the one it has.
    void SetHeading(Vector3 heading);

private:
    void DropCrate();
    Ref<NetView> view;
    bool leaving = false;
};
