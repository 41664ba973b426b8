#include "PencilManager.h"

#include "TankController.h"
#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "game/battle/flow/GameManager.h"

void PencilManager::Awake() {
    instance = this;
}

void PencilManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

void PencilManager::SpawnPencil() {
    GameObject *tank = TankController::LocalPlayerInstance.get();
    if (!tank)
        return;
    GameObject *pen = GameObject::Create("Pencil");
    pen->transform()->SetPosition(tank->transform()->position() + Vector3(0, 0.23f, 0));
    pencilObj = Ref<GameObject>(pen);
    endMove = false;
    madeSwipe = false;
}

void PencilManager::Flick() {
    if (!pencilObj || endMove)
        return;
    madeSwipe = true;
    OnEndMove();
}

void PencilManager::OnEndMove() {
    endMove = true;
    StartRoutine(MoveOrShoot());
}

Routine PencilManager::MoveOrShoot() {
    GameManager *gm = GameManager::instance;
    if (gm && gm->actionState != 2)
        co_await WaitSeconds{static_cast<float>(gm->remainTimePerTurn)};
    gm = GameManager::instance;
    if (gm && gm->gmType == GameModeType::Tutorial && (gm->tutorialStage == 1 || gm->tutorialStage == 4))
        gm->turn = 1;
    if (pencilObj)
        Object::Destroy(pencilObj.get());
}
