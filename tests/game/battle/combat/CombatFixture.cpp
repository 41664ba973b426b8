/*
 * Brings up a complete offline battle in one constructor: the relay first, then the room and the
 * local player's properties, then configuration, assets, templates, layers, floor and a disabled
 * battle controller. Tanks are spawned through that relay and found again by view id, so the room
 * has to exist before a test asks for one. Room and LocalInt read back the shared counters that
 * combat code changes.
 */
#include "CombatFixture.h"

#include "game/battle/combat/CombatLayers.h"
#include "game/battle/combat/CombatTemplates.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "relay/Relay.h"

CombatFixture::CombatFixture(Team localTeam, uint64_t seed) : scene(seed) {
    // The relay clock runs 1000 s ahead of engine time (engine time 2.5 reads as 1002.5), so the
    // two are not interchangeable.
    relay = std::make_shared<RelayClient>([] { return 1000.0 + Time::realtimeSinceStartup; });
    previousRelay = Relay::Install(relay);
    relay->SetOfflineMode(true);
    Engine::RunUntil([&] { return relay->IsConnected(); }, 1);
    RoomOptions options;
    options.maxPlayers = 8;
    // The counts start at 4 a side and 8 in all, however many tanks a test spawns; one death
    // therefore reads 3 or 7.
    options.customRoomProperties = {{"MatchmakingGroup", int32_t(0)}, {"BlueTeamDamage", int32_t(0)},
                                    {"RedTeamDamage", int32_t(0)},    {"RedTeamPlayers", int32_t(4)},
                                    {"BlueTeamPlayers", int32_t(4)},  {"Players", int32_t(8)}};
    relay->CreateRoom("combat", options);
    Engine::RunUntil([&] { return relay->InRoom(); }, 1);
    relay->SetTeam(static_cast<uint8_t>(localTeam));
    relay->SetLocalPlayerProperties({{"TankType", int32_t(1)},
                                     {"TankLevel", int32_t(1)},
                                     {"TowerType", int32_t(2)},
                                     {"TowerTypeUpgrade", int32_t(0)},
                                     {"TowerTypeUpgrade2", int32_t(0)},
                                     {"BulletTypeUpgrade1", int32_t(0)},
                                     {"BulletTypeUpgrade2", int32_t(0)},
                                     {"premiumDamage", int32_t(0)},
                                     {"premiumRateOfFire", int32_t(0)},
                                     {"premiumRange", int32_t(0)},
                                     {"DamageAmount", int32_t(0)},
                                     {"Kills", int32_t(0)},
                                     {"Alive", int32_t(1)}});

    GameObject *services = GameObject::Create("Services");
    config = services->AddComponent<GameCloudPreference>();
    config->LoadLocalData();
    AssetManager *assets = services->AddComponent<AssetManager>();
    CombatTemplates::Register(*relay);
    CombatTemplates::FillAssets(*assets);
    CombatLayers::Apply();
    floor = scene.Floor();
    floor->tag = "Floor";

    // Driven by the test: disabled so that it neither spawns nor runs rounds.
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);
    gm->gmType = GameModeType::Team;
    gm->isGameRun = true;
    // Turn 0 is the aim phase and turn 1 the action phase; tests switch by assigning it and
    // running frames.
    gm->turn = 0;
    gm->remainTimePerTurn = 5;
}

// The engine is reset while this fixture's relay is still installed, and the members, scene
// included, are destroyed only after this body.
CombatFixture::~CombatFixture() {
    Engine::Reset();
    Relay::Install(previousRelay);
    MainThreadQueue::Clear();
}

TankController *CombatFixture::PlayerTank(Vector3 at) {
    int32_t id = relay->Instantiate("Tank", {at.x, at.y, at.z}, {0, 0, 0, 1});
    GameObject *go = NetView::Find(id);
    return go ? go->GetComponent<TankController>() : nullptr;
}

// The side is written right after the spawn, before the caller can run a frame. A player tank
// takes no side here, since the constructor gave it to the relay.
TankController *CombatFixture::BotTank(Vector3 at, Team team) {
    int32_t id = relay->InstantiateRoomObject("BotTank", {at.x, at.y, at.z}, {0, 0, 0, 1});
    GameObject *go = NetView::Find(id);
    if (!go)
        return nullptr;
    go->GetComponent<StateController>()->team = team;
    return go->GetComponent<TankController>();
}

GameObject *CombatFixture::Wall(Vector3 at, Vector3 size) {
    GameObject *wall = scene.StaticBox(at, size, false, "Wall");
    wall->layer = CombatLayers::Obstacles;
    return wall;
}

int CombatFixture::Room(const std::string &key) const {
    return gm->GetRoomProperties(key);
}

// A missing property reads as -1, so it cannot pass for a real count of 0.
int CombatFixture::LocalInt(const std::string &key) const {
    const auto &props = relay->LocalPlayerProperties();
    auto it = props.find(key);
    return it == props.end() ? -1 : it->second.Or<int32_t>(-1);
}
