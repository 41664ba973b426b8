/*
 * Plays a bot on the client that owns it and mirrors its identity on the others. The owner's
 * Update lets the current state act, then watches the pen until it tips. A pen goes through
 * SpawnPencil, ThrowPen, OnPenMoveEnded and DeletePen, while endMove, penThrowed and lastPencilPos
 * record how far it has come. ChooseMoveDest copies the landing point into moveDest, and
 * DriveToMoveDest later uses it once. The other copies take their values from the stream
 * registered in Awake, and start driving if ownership passes to them.
 */
#include "StateController.h"

#include "BotStateGraph.h"
#include "BotWaypoint.h"
#include "CombatLayers.h"
#include "NavigationAgent.h"
#include "NetView.h"
#include "PenFlick.h"
#include "Pencil.h"
#include "State.h"
#include "TankController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"

namespace {
constexpr float SweepLength = 2.0f;
constexpr float PenHeight = 0.23f;
constexpr int EmoteCount = 7;

// A loadout value from a peer; out of range becomes None, which assembles nothing.
template <class E> E LoadoutValue(const wire::Value::Array &in, size_t &at, int count) {
    int v = NetView::ReadInt(in, at, 0);
    return static_cast<E>(v >= 0 && v < count ? v : 0);
}
} // namespace

void StateController::Awake() {
    chatTimer = Random::Range(10.0f, 120.0f);
    graph = BotStateGraph::Shared();
    currentState = &graph->patrol;
    remainState = &graph->remain;
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    // Writer and reader must keep the same fields in the same order: eight of identity and state,
    // then seven of loadout, which make the 15 the reader asks for.
    view->AddStream(
        [this](wire::Value::Array &out) {
            out.emplace_back(nickName);
            out.emplace_back(static_cast<uint8_t>(team));
            out.emplace_back(lookDistance);
            out.emplace_back(aiActive);
            out.emplace_back(int32_t(damageAmount));
            out.emplace_back(int32_t(pencilNumber));
            out.emplace_back(int32_t(iconId));
            out.emplace_back(region);
            for (int v : {static_cast<int>(tankType), static_cast<int>(tankLevel), static_cast<int>(towerBaseType),
                          static_cast<int>(towerUpgradeType_1), static_cast<int>(towerUpgradeType_2),
                          static_cast<int>(bulletUpgradeType_1), static_cast<int>(bulletUpgradeType_2)})
                out.emplace_back(int32_t(v));
        },
        [this](const wire::Value::Array &in, size_t &at) {
            if (in.size() < at + 15) {
                // A short message changes no field, and moving to the end keeps later reads off
                // its remains.
                at = in.size();
                return;
            }
            nickName = in[at++].Or<std::string>(nickName);
            team = static_cast<Team>(in[at++].Or<uint8_t>(static_cast<uint8_t>(team)));
            lookDistance = NetView::ReadFloat(in, at, lookDistance);
            aiActive = NetView::ReadBool(in, at, aiActive);
            damageAmount = NetView::ReadInt(in, at, damageAmount);
            pencilNumber = NetView::ReadInt(in, at, pencilNumber);
            iconId = NetView::ReadInt(in, at, iconId);
            region = in[at++].Or<std::string>(region);
            // The last argument is the number of accepted values: 4 lets 0 to 3 through, while 4
            // or -1 becomes 0.
            tankType = LoadoutValue<TankType>(in, at, 4);
            tankLevel = LoadoutValue<TankLevel>(in, at, 4);
            towerBaseType = LoadoutValue<TowerBaseType>(in, at, 7);
            towerUpgradeType_1 = LoadoutValue<TowerUpgradeType_1>(in, at, 4);
            towerUpgradeType_2 = LoadoutValue<TowerUpgradeType_2>(in, at, 4);
            bulletUpgradeType_1 = LoadoutValue<BulletUpgradeType_1>(in, at, 4);
            bulletUpgradeType_2 = LoadoutValue<BulletUpgradeType_2>(in, at, 4);
        });
}

void StateController::Start() {
    navMeshAgent = Ref<NavigationAgent>(GetComponent<NavigationAgent>());
    waypoints.clear();
    for (BotWaypoint *waypoint : FindObjectsOfType<BotWaypoint>())
        waypoints.emplace_back(waypoint);
}

void StateController::UseGraph(std::shared_ptr<BotStateGraph> newGraph) {
    // currentState and remainState point into the graph, so they must be set again with it;
    // otherwise they could point into a graph already freed.
    graph = std::move(newGraph);
    currentState = &graph->patrol;
    remainState = &graph->remain;
    stateTimeElapsed = 0;
}

int StateController::PenForGroup(int group) {
    switch (group) {
    case 0:
    case 1:
        return 0;
    case 2:
        return Random::Range(0, 2);
    case 3:
        // The upper bound is exclusive, as in the index draws elsewhere, so group 3 gives pen 1 or
        // 2.
        return Random::Range(1, 3);
    case 4:
    case 5:
        return Random::Range(2, 4);
    case 6:
        return Random::Range(3, 5);
    default:
        Log::Error("StateController: Can't customize tank for non-exist matchmaking Group");
        return 0;
    }
}

void StateController::SetupAI(bool aiActivation, Team newTeam, const std::string &newName) {
    team = newTeam;
    damageAmount = 0;
    lookDistance = LookDistance;
    aiActive = aiActivation;
    GameManager *gm = GameManager::instance;
    // An empty name keeps the current one, except in the tutorial, where it is taken as given.
    if (!newName.empty() || (gm && gm->gmType == GameModeType::Tutorial))
        nickName = newName;
    int avatars = AssetManager::instance ? static_cast<int>(AssetManager::instance->avatarSprites.size()) : 0;
    iconId = avatars > 0 ? Random::Range(0, avatars) : 0;
    // 34 of the 100 values give RU. The second draw splits the rest 67 to 33, so about 44 percent
    // become EN and 22 percent DE.
    if (Random::Range(0, 100) <= 33)
        region = "RU";
    else
        region = Random::Range(0, 100) <= 66 ? "EN" : "DE";
    pencilNumber = Relay::Client().InRoom() && gm ? PenForGroup(gm->GetRoomProperties("MatchmakingGroup")) : 0;
    // Sent last, so one stream carries all the values set above.
    if (view)
        view->SendStream();
}

void StateController::Update() {
    GameManager *gm = GameManager::instance;
    if (!aiActive || !gm || gm->isGameOver || !view || !view->IsMine())
        return;
    TakeOverDriving();
    if (currentState)
        currentState->UpdateState(*this);
    if (!endMove) {
        // The timer only counts down here and runs on below zero; Update itself never throws the
        // pen.
        throwTimer -= Time::deltaTime;
        CheckPenMovement();
    }
    Emote();
}

void StateController::TakeOverDriving() {
    // A copy that was another client's disabled its agent; the new master drives it from now on.
    TankController *tank = GetComponent<TankController>();
    // A set mainAgent means this client already drives the tank, so the call on every frame
    // normally ends here.
    if (!tank || tank->mainAgent)
        return;
    if (NavigationAgent *agent = GetComponent<NavigationAgent>()) {
        agent->SetEnabled(true);
        tank->mainAgent = Ref<NavigationAgent>(agent);
        navMeshAgent = tank->mainAgent;
    }
}

void StateController::Emote() {
    chatTimer -= Time::deltaTime;
    if (chatTimer >= 0)
        return;
    chatTimer = static_cast<float>(Random::Range(10, 120));
    view->RPC("SayToChat", wire::RpcTarget::All, {int32_t(Random::Range(0, EmoteCount))});
}

void StateController::TransitionToState(State *next) {
    // Null and remainState both mean stay, leaving the running actions and the timer alone.
    // Passing the current state itself is a real switch: its actions are stopped and its time
    // starts again.
    if (!next || next == remainState)
        return;
    if (currentState)
        currentState->StopStateUpdate(*this, true);
    currentState = next;
    stateTimeElapsed = 0;
}

bool StateController::CheckIfCountDownElapsed(float duration) {
    // Each call adds a frame's time, so call it once per frame: with frames of 0.5 s, a duration
    // of 2 is reached on the fourth call. It then stays true until the timer is reset.
    stateTimeElapsed += Time::deltaTime;
    return stateTimeElapsed >= duration;
}

// ---- the pen ----

void StateController::SpawnPencil() {
    const AssetManager *assets = AssetManager::instance;
    int count = assets ? static_cast<int>(assets->pens.size()) : 0;
    // Checked before GetPen because the number may have come from a peer. A failed spawn leaves
    // the previous pen and flags as they were.
    if (pencilNumber < 0 || pencilNumber >= count) {
        Log::Error("StateController: no pen " + std::to_string(pencilNumber) + " for " + nickName);
        return;
    }
    std::string name = assets->GetPen(pencilNumber);
    Vector3 at = transform()->position() + Vector3::up() * PenHeight;
    int32_t id = Relay::Client().Instantiate(name, {at.x, at.y, at.z}, {0, 0, 0, 1}, 0);
    GameObject *pen = id ? NetView::Find(id) : nullptr;
    if (!pen) {
        Log::Error("StateController: cannot create the pen \"" + name + "\"");
        return;
    }
    pencilObj = Ref<GameObject>(pen);
    if (Pencil *pencil = pen->GetComponent<Pencil>())
        pencil->controlledByBot = true;
    pencilRB = Ref<Rigidbody>(pen->GetComponent<Rigidbody>());
    if (pencilRB)
        pencilRB->useGravity = false;
    endMove = penThrowed = false;
    // Zero marks a pen that has not landed yet; ChooseMoveDest tests for it.
    lastPencilPos = Vector3::zero();
    if (TankController *tank = GetComponent<TankController>())
        tank->isTargetSet = false;
    throwTimer = Random::Range(1.0f, 3.0f);
}

void StateController::DeletePen() {
    if (GameObject *pen = pencilObj.get()) {
        if (NetView *penView = pen->GetComponent<NetView>())
            penView->NetDestroy();
        else
            Object::Destroy(pen);
    }
    pencilObj.reset();
    pencilRB.reset();
}

void StateController::ThrowPen(Vector3 dir) {
    Pencil *pen = pencilObj ? pencilObj->GetComponent<Pencil>() : nullptr;
    if (!pen)
        return;
    penThrowed = true;
    Vector3 n = dir.normalized();
    // Height is dropped after normalising, so a tilted direction gives a shorter vector: (3, 4, 0)
    // becomes (0.6, 0, 0).
    Vector3 v(n.x, 0, n.z);
    pen->Throw(PenFlick::BotForces(v));
    if (NetView *penView = pencilObj->GetComponent<NetView>()) {
        Vector3 p = PenFlick::Encode(v);
        penView->RPC("ThrowObjByBotRpc", wire::RpcTarget::Others, {wire::Vec3{p.x, p.y, p.z}});
    }
    pen->PlayPenDrawSound();
}

void StateController::CheckPenMovement() {
    // A pen an action deleted, or that the relay took away with its owner, has nothing left to tell.
    GameObject *pen = pencilObj.get();
    if (!pen || pen->IsDestroying())
        return;
    if (PenFlick::Tipped(pen->transform()->rotation()))
        OnPenMoveEnded();
}

void StateController::OnPenMoveEnded() {
    // Stops the check in Update, so the landing is handled once per pen. The pen itself stays
    // until DeletePen.
    endMove = true;
    lastPencilPos = pencilObj->transform()->position();
    if (TankController *tank = GetComponent<TankController>())
        tank->isTargetSet = true;
    if (NetView *penView = pencilObj->GetComponent<NetView>())
        penView->RPC("DetachTrail", wire::RpcTarget::All);
}

// ---- shared by the drive actions ----

bool StateController::DirectionBlocked(Vector3 dir, float radius) const {
    for (const RaycastHit &hit : Physics::SphereCastAll(transform()->position(), radius, dir.normalized(), SweepLength,
                                                        CombatLayers::BlockingMask())) {
        GameObject *other = hit.collider->gameObject();
        if (other->layer == CombatLayers::Obstacles || other->layer == CombatLayers::MapBorders)
            return true;
        Transform *parent = other->transform()->parent();
        // The sweep starts inside the bot's own tank, so a collider whose parent is this object is
        // skipped. A tank collider with no parent counts as blocking.
        if (other->layer == CombatLayers::Tank && (!parent || parent->gameObject() != gameObject()))
            return true;
    }
    return false;
}

void StateController::ThrowFreeDirection(Vector3 wanted, float radius) {
    Vector3 d = wanted;
    // A direction with almost no horizontal part, such as (0, 5, 0), cannot be turned around the
    // vertical axis, so the bot's forward is used.
    if (Vector3(d.x, 0, d.z).sqrMagnitude() < 1e-8f)
        d = transform()->forward();
    // With the default brainQuality of 7 each step is about 51.4 degrees. The max avoids a
    // division by zero; at 0 or less the loop is skipped and the pen goes along d unchecked.
    Quaternion step = Quaternion::AngleAxis(360.0f / static_cast<float>(std::max(brainQuality, 1)), Vector3::up());
    for (int i = 0; i < brainQuality; ++i) {
        if (!DirectionBlocked(d, radius)) {
            ThrowPen(d);
            return;
        }
        d = step * d;
    }
    // Every direction is blocked: d has come full circle.
    ThrowPen(d);
}

void StateController::ChooseMoveDest() {
    // Until the pen lands, an earlier moveDest and its flag are left untouched.
    if (lastPencilPos == Vector3::zero())
        return;
    moveDest = lastPencilPos;
    choosedMoveDest = true;
}

void StateController::DriveToMoveDest() {
    // The pen is removed even when no destination was chosen.
    if (pencilObj)
        DeletePen();
    if (!choosedMoveDest)
        return;
    if (NavigationAgent *agent = navMeshAgent.get())
        agent->SetDestination(moveDest);
    // Cleared even without an agent, so repeated calls do not send the same destination again.
    choosedMoveDest = false;
}
