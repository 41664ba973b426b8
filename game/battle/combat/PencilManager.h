#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

// The local player's pen input. This stand-in keeps the round flags the battle flow reads; a flick
// lands the pen at once.
class PencilManager : public Component {
public:
    static inline PencilManager *instance = nullptr;

    Ref<GameObject> pencilObj;
    bool endMove = false;
    bool madeSwipe = false;

    void Awake() override;
    void OnDestroy() override;

    // A new pen standing on the local tank, when there is one.
    void SpawnPencil();
    void Flick();
    // Ends the pen's move; after the phase's time the tank drives or shoots.
    void OnEndMove();

private:
    Routine MoveOrShoot();
};
