/*
 * Takes the local player through one pen move per SpawnPencil call. Update reads the touch, Flick
 * throws the pen here and tells the other clients, and CheckMovement decides when the move is
 * over. The flags madeSwipe and endMove carry the sequence: the first stops further swipes, the
 * second stops Update altogether until SpawnPencil clears both. OnEndMove records where the pen is
 * and starts MoveOrShoot, which waits out the phase, gives that point to the tank and removes the
 * pen.
 */
#include "PencilManager.h"

#include "BattleEffects.h"
#include "DamageRules.h"
#include "NetView.h"
#include "PenFlick.h"
#include "Pencil.h"
#include "TankController.h"
#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "game/menus/TutorialUI.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"
#include "ui/UIRaycaster.h"

void PencilManager::Awake() {
    instance = this;
    if (pencilPrefab.empty() && AssetManager::instance) {
        pencilPrefab = AssetManager::instance->currentPen;
        if (pencilPrefab.empty() && !AssetManager::instance->pens.empty())
            pencilPrefab = AssetManager::instance->GetPen(0);
    }
}

void PencilManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

TankController *PencilManager::Tank() {
    // Looked up on demand and retried from FixedUpdate, since the local tank may appear after this
    // component; callers must accept null.
    if (!tankScript)
        if (GameObject *local = TankController::LocalPlayerInstance.get())
            tankScript = Ref<TankController>(local->GetComponent<TankController>());
    return tankScript.get();
}

void PencilManager::FixedUpdate() {
    Tank();
}

void PencilManager::SpawnPencil() {
    TankController *tank = Tank();
    if (!tank)
        return;
    Vector3 at = tank->transform()->position() + Vector3::up() * 0.23f;
    int32_t id = Relay::Client().Instantiate(pencilPrefab, {at.x, at.y, at.z}, {0, 0, 0, 1}, 0);
    GameObject *pen = id ? NetView::Find(id) : nullptr;
    if (!pen) {
        Log::Error("PencilManager: cannot create the pen \"" + pencilPrefab + "\"");
        return;
    }
    pencilObj = Ref<GameObject>(pen);
    pencilRB = Ref<Rigidbody>(pen->GetComponent<Rigidbody>());
    if (pencilRB)
        pencilRB->useGravity = false;
    endMove = madeSwipe = false;
    // Starts true so that a finger already down when the pen appears cannot flick it on release:
    // only a Began read for this pen clears the flag.
    imposibleSwipe = true;
    tank->isTargetSet = false;
}

bool PencilManager::SwipeAllowed() const {
    GameManager *gm = GameManager::instance;
    if (!gm || gm->gmType != GameModeType::Tutorial)
        return true;
    if (gm->tutorialStage == 1)
        return gm->actionState == 0;
    // The overlay's own block over the field may be missing or let a touch through; the gate is the flag.
    if (gm->tutorialStage == 4)
        return TutorialUI::instance && TutorialUI::instance->underStgae4 == 1;
    return true;
}

void PencilManager::Update() {
    if (endMove)
        return;
    if (!madeSwipe && SwipeAllowed())
        ReadSwipe();
    CheckMovement();
}

void PencilManager::ReadSwipe() {
    if (Input::touchCount() == 0)
        return;
    Touch touch = Input::GetTouch(0);
    float h = static_cast<float>(Screen::height);
    // Both axes are divided by the height, so a swipe measures the same in any direction: on a
    // 2000 by 1000 screen, 500 pixels give 0.5 across or up.
    Vector3 point(touch.position.x / h, touch.position.y / h, 0);
    if (touch.phase == TouchPhase::Began) {
        startSwipePos = point;
        GameManager *gm = GameManager::instance;
        // Judged once, at the start of the touch. One that begins on the UI or too early in the
        // turn stays refused however late it ends.
        imposibleSwipe = UIRaycaster::Raycast(touch.position).gameObject != nullptr ||
                         (gm && gm->remainTimePerTurn >= PenFlick::TouchBlockedAt);
    } else if (touch.phase == TouchPhase::Ended) {
        endSwipePos = point;
        if (!imposibleSwipe)
            Flick(startSwipePos, endSwipePos);
    }
}

void PencilManager::Flick(Vector3 start, Vector3 end) {
    Pencil *pen = pencilObj ? pencilObj->GetComponent<Pencil>() : nullptr;
    // Returning before madeSwipe is set lets the player try again after too short a swipe.
    if (!pen || !PenFlick::LongEnough(start, end))
        return;
    float e = PenFlick::Error(pen->accuracy);
    float r1 = Random::Range(-e, e);
    float r2 = Random::Range(-e, e);
    Vector3 d = PenFlick::Direction(DamageRules::LocalTeam(), start, end, r1, r2);
    startSwipePos = start;
    endSwipePos = end;
    Vector3 v = PenFlick::WorldDirection(d);
    pen->Throw(PenFlick::PlayerForces(v));
    // Sent to Others because this client has already thrown. The direction includes the random
    // error, so peers need not draw their own.
    if (NetView *view = pencilObj->GetComponent<NetView>()) {
        Vector3 p = PenFlick::Encode(v);
        view->RPC("ThrowObjByPlayerRpc", wire::RpcTarget::Others, {wire::Vec3{p.x, p.y, p.z}});
    }
    pen->PlayPenDrawSound();
    madeSwipe = true;
}

void PencilManager::CheckMovement() {
    if (!pencilObj || endMove)
        return;
    GameManager *gm = GameManager::instance;
    // The timeout counts only after a swipe; an untouched pen has to tip.
    if (PenFlick::Tipped(pencilObj->transform()->rotation()) ||
        (madeSwipe && gm && gm->remainTimePerTurn < PenFlick::TimeOut))
        OnEndMove();
}

void PencilManager::OnEndMove() {
    endMove = true;
    if (!pencilObj)
        return;
    Vector3 p = pencilObj->transform()->position();
    if (NetView *view = pencilObj->GetComponent<NetView>())
        view->RPC("DetachTrail", wire::RpcTarget::All);
    if (!splashPrefabs.empty()) {
        const std::string &splash = splashPrefabs[Random::Range(0, static_cast<int>(splashPrefabs.size()))];
        BattleEffects::Spawn(splash, Vector3(p.x, 0.1f, p.z), report, this);
    }
    StartRoutine(MoveOrShoot(p));
}

Routine PencilManager::MoveOrShoot(Vector3 p) {
    GameManager *gm = GameManager::instance;
    if (gm && gm->actionState != 2)
        co_await WaitSeconds{static_cast<float>(gm->remainTimePerTurn)};
    // Read again because the manager may have changed during the wait.
    gm = GameManager::instance;
    if (gm && gm->gmType == GameModeType::Tutorial && (gm->tutorialStage == 1 || gm->tutorialStage == 4))
        gm->turn = 1;
    TankController *tank = Tank();
    // Without a manager the action is 2, which matches neither branch, so the pen is just removed.
    int action = gm ? gm->actionState : 2;
    if (tank && action == 0) {
        tank->target = p;
        tank->isTargetSet = true;
    } else if (tank && action == 1) {
        // The height difference is replaced by a fixed lift: a pen at (3, 0.1, 4) and a tank at
        // the origin give (3, 0.25, 4).
        Vector3 dir = p - tank->transform()->position();
        dir.y = 0.25f;
        tank->ShotImplementation(dir);
    }
    if (GameObject *pen = pencilObj.get()) {
        if (NetView *view = pen->GetComponent<NetView>())
            view->NetDestroy();
        else
            Object::Destroy(pen);
    }
    pencilObj.reset();
    pencilRB.reset();
}
