#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "game/battle/flow/BattleTypes.h"
#include "game/foundation/LoadoutTypes.h"

class BotStateGraph;
class BotWaypoint;
class NavigationAgent;
class NetView;
class Rigidbody;
class State;

// A bot's brain and identity. On the client that owns the bot (the master) a state graph plays the pen
// game: each round the bot flicks its own pen, and where the pen tips over becomes its drive target or
// shot point for the action phase. Name, side, avatar, region, damage and loadout reach the other clients
// through the bot's state stream.
class StateController : public Component {
public:
    static constexpr const char *defaultName = "Bot";
    static constexpr float LookDistanceAtCreation = 5.5f;
    static constexpr float LookDistance = 10.0f;

    State *currentState = nullptr;
    State *remainState = nullptr;
    std::string nickName = defaultName;
    Team team = Team::None;
    bool aiActive = false;
    int damageAmount = 0;
    int iconId = 0;
    std::string region = "RU";
    TankType tankType = TankType::None;
    TankLevel tankLevel = TankLevel::None;
    TowerBaseType towerBaseType = TowerBaseType::None;
    TowerUpgradeType_1 towerUpgradeType_1 = TowerUpgradeType_1::None;
    TowerUpgradeType_2 towerUpgradeType_2 = TowerUpgradeType_2::None;
    BulletUpgradeType_1 bulletUpgradeType_1 = BulletUpgradeType_1::None;
    BulletUpgradeType_2 bulletUpgradeType_2 = BulletUpgradeType_2::None;
    Ref<NavigationAgent> navMeshAgent;
    float stateTimeElapsed = 0;
    Ref<Transform> enemyTarget;
    bool choosedMoveDest = false;
    Vector3 moveDest;
    bool choosedAttackDir = false;
    Vector3 attackDir;
    float lookDistance = LookDistanceAtCreation;
    std::vector<Ref<BotWaypoint>> waypoints;
    int matchmakingGroup = 0;
    int brainQuality = 7;
    float chatTimer = 0;
    int pencilNumber = 0;
    Ref<GameObject> pencilObj;
    Ref<Rigidbody> pencilRB;
    bool endMove = false;
    bool penThrowed = false;
    float throwTimer = 0;
    Vector3 lastPencilPos;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetupAI(bool aiActivation, Team newTeam, const std::string &newName);
    void SpawnPencil();
    void ThrowPen(Vector3 dir);
    void DeletePen();
    void TransitionToState(State *next);
    bool CheckIfCountDownElapsed(float duration);
    void OnExitState() { stateTimeElapsed = 0; }
    void AddDamage(int amount) { damageAmount += amount; }
    // Uses another graph (tests); the bot starts over in its patrol state.
    void UseGraph(std::shared_ptr<BotStateGraph> newGraph);

    // The pen's number for a matchmaking group; an unknown group logs an error and gives 0.
    static int PenForGroup(int group);
    // Flicks toward `wanted`, or the first of brainQuality directions around it that a sphere of `radius`
    // can sweep 2 units along without meeting a wall, a border or another tank; toward `wanted` when all
    // are blocked.
    void ThrowFreeDirection(Vector3 wanted, float radius);
    // Takes the landing point as the drive target once the pen has landed.
    void ChooseMoveDest();
    // The action phase of a drive: the pen goes, the tank drives to the chosen target.
    void DriveToMoveDest();

private:
    bool DirectionBlocked(Vector3 dir, float radius) const;
    void CheckPenMovement();
    void OnPenMoveEnded();
    void TakeOverDriving();
    void Emote();

    Ref<NetView> view;
    std::shared_ptr<BotStateGraph> graph;
};
