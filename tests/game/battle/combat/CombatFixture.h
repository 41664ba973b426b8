#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/battle/flow/BattleTypes.h"
#include "physics/PhysicsTestScene.h"
#include "relay/RelayClient.h"

class GameManager;
class GameCloudPreference;
class TankController;

// A battle without the flow: physics on one frame per fixed step, the relay offline in a one-player room,
// the built-in configuration, the registry and the combat templates, and a battle controller that the test
// drives by hand (turn, time left, mode).
class CombatFixture {
public:
    explicit CombatFixture(Team localTeam = Team::Blue, uint64_t seed = 1);
    ~CombatFixture();

    TankController *PlayerTank(Vector3 at);
    TankController *BotTank(Vector3 at, Team team);
    // A static box on the obstacle layer.
    GameObject *Wall(Vector3 at, Vector3 size);
    void Frames(int count) { Engine::RunFrames(count); }
    void Seconds(float s) { Engine::RunFor(s); }
    int Room(const std::string &key) const;
    int LocalInt(const std::string &key) const;

    PhysicsTestScene scene;
    std::shared_ptr<RelayClient> relay;
    std::shared_ptr<RelayClient> previousRelay;
    GameManager *gm = nullptr;
    GameCloudPreference *config = nullptr;
    GameObject *floor = nullptr;
};
