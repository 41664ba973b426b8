#pragma once
#include <vector>

#include "PenFlick.h"
#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class NetView;
class Rigidbody;

// A pen standing on a tank for one round: a body that the owner's flick throws, and whose throw the
// other clients replay from the remote calls.
class Pencil : public Component {
public:
    int penID = 0;
    int accuracy = PenFlick::DefaultAccuracy;
    bool controlledByBot = false;
    std::vector<Ref<GameObject>> additionalElements;
    Ref<GameObject> mesh;
    Ref<GameObject> trail;
    Ref<Transform> forcePos;
    Ref<Transform> forcePos2;
    ReportOnce report;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    // Gravity on, kinematic off and the three pushes of the flick.
    void Throw(const PenFlick::Forces &forces);
    void DetachTrail();
    bool IsOwnPen() const;
    // The first clip of the pen's draw or fall list, once, on its own source: pen 0 the pencil's lists,
    // pen 4 the laser pencil's, every other pen the pen's.
    void PlayPenDrawSound();
    void PlayPenFallSound();

private:
    Ref<NetView> view;
};
