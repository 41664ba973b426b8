#pragma once
#include <string>
#include <vector>

#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class Rigidbody;
class TankController;

// The local player's pen input: a pen on the tank each round, a swipe that flicks it, and the end of
// its move that gives the tank its landing point to drive to or its shot direction.
class PencilManager : public Component {
public:
    static inline PencilManager *instance = nullptr;

    std::string pencilPrefab;
    std::vector<std::string> splashPrefabs;
    Vector3 startSwipePos;
    Vector3 endSwipePos;
    bool endMove = false;
    bool madeSwipe = false;
    Ref<TankController> tankScript;
    Ref<GameObject> pencilObj;
    Ref<Rigidbody> pencilRB;
    bool imposibleSwipe = true;
    ReportOnce report;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // A new pen standing on the local tank, when there is one.
    void SpawnPencil();
    // A finished swipe from start to end, in screen heights.
    void Flick(Vector3 start, Vector3 end);
    // Ends the pen's move; after the rest of the phase the tank drives or shoots.
    void OnEndMove();

private:
    bool SwipeAllowed() const;
    void ReadSwipe();
    void CheckMovement();
    Routine MoveOrShoot(Vector3 p);
    TankController *Tank();
};
