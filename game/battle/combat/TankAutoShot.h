#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class NetView;
class TankController;

// Fires without a pen flick: once per action phase, the nearest enemy within range while 1.5 to 5.25 s
// of the phase are left; every client eases the turret toward the chosen target.
class TankAutoShot : public Component {
public:
    Ref<TankController> tankController;
    bool shooted = true;
    float searchingTimer = 0;
    int layerMask = 0;
    Ref<Transform> aimTarget;
    float attackRadius = 0;

    void Awake() override;
    void Update() override;
    void SetAimTarget(int objID);

private:
    void Search();
    Ref<NetView> view;
};
