/*
 * Chooses a target and fires for the tank during turn 1, on the owner's client only. The owner's
 * Update calls Search at short intervals; a hit there sends the target's id to everyone through
 * SetAimTarget, and each client's Update then swings its own copy of the turret. Any other turn
 * rearms the shot and drops the target.
 */
#include "TankAutoShot.h"

#include "CombatLayers.h"
#include "DamageRules.h"
#include "NetView.h"
#include "TankController.h"
#include "TankTower.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

void TankAutoShot::Awake() {
    tankController = Ref<TankController>(GetComponent<TankController>());
    layerMask = CombatLayers::TankMask();
    // Starting as already fired holds back the first shot until Update has seen a turn other than
    // 1.
    shooted = true;
    view = Ref<NetView>(GetComponent<NetView>());
    if (view)
        view->OnRpc("SetAimTarget", [this](const RpcCall &call) {
            if (!call.args.empty())
                SetAimTarget(call.args[0].Or<int32_t>(0));
        });
}

void TankAutoShot::SetAimTarget(int objID) {
    // An id that finds no object leaves the previous target in place.
    if (GameObject *go = NetView::Find(objID))
        aimTarget = Ref<Transform>(go->transform());
}

void TankAutoShot::Update() {
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    if (view && view->IsMine() && gm->isGameRun && !gm->isGameOver) {
        if (gm->turn != 1) {
            // With 6 s left nothing happens yet; from 5.25 s down to 1.5 s a search runs about
            // every 0.1 s until one of them fires.
            shooted = false;
        } else if (!shooted && gm->remainTimePerTurn >= 1.5 && gm->remainTimePerTurn <= 5.25) {
            searchingTimer += Time::deltaTime;
            if (searchingTimer > 0.1f) {
                searchingTimer = 0;
                Search();
            }
        }
    }
    TankTower *tower = tankController ? tankController->tankTower.get() : nullptr;
    if (aimTarget && tower) {
        Vector3 v = aimTarget->position() - transform()->position();
        // The height difference is overwritten and only the yaw is kept below, so a target uphill
        // does not tilt the turret. At 60 frames a second the blend covers about 0.058 of the
        // remaining turn per frame.
        v.y = 0.25f;
        Quaternion look = Quaternion::LookRotation(v);
        Quaternion yaw = Quaternion::Euler(0, look.eulerAngles().y, 0);
        tower->transform()->SetRotation(Quaternion::Lerp(tower->transform()->rotation(), yaw, 3.5f * Time::deltaTime));
    }
    if (gm->turn != 1)
        aimTarget.reset();
}

void TankAutoShot::Search() {
    TankController *tank = tankController.get();
    TankTower *tower = tank ? tank->tankTower.get() : nullptr;
    if (!tower)
        return;
    // A grenade tower with a range of 10 searches out to 13.
    attackRadius = tower->range * (tower->baseType == TowerBaseType::Grenades ? 1.3f : 1.0f);
    Team own = DamageRules::TeamOf(gameObject());
    GameObject *best = nullptr;
    float bestDistance = 999;
    for (Collider *c : Physics::OverlapSphere(transform()->position(), attackRadius, layerMask)) {
        // The tagged collider sits on a child, and its parent is the tank itself; the parent test
        // also skips this tank's own collider.
        Transform *parent = c->transform()->parent();
        if (c->gameObject()->tag != "Player" || !parent || parent->gameObject() == gameObject())
            continue;
        Team side = DamageRules::TeamOf(parent->gameObject());
        // A tank without a team counts as a target even when this one has no team either.
        if (side != Team::None && side == own)
            continue;
        float d = Vector3::Distance(parent->position(), transform()->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = parent->gameObject();
        }
    }
    // shooted is still false here, so the next search tries again.
    if (!best)
        return;
    shooted = true;
    view->RPC("SetAimTarget", wire::RpcTarget::All, {NetView::IdOf(best)});
    tank->ShotImplementation(Vector3::zero());
}
