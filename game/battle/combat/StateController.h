#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/battle/flow/BattleTypes.h"
#include "game/foundation/LoadoutTypes.h"

class NetView;

// A bot's brain. This stand-in keeps what the battle flow and the tanks read (name, side, avatar,
// region, damage, loadout, pen) and shares it with the other clients through the bot's state stream;
// the master client drives it.
class StateController : public Component {
public:
    static constexpr const char *defaultName = "Bot";

    std::string nickName = defaultName;
    Team team = Team::None;
    int iconId = 0;
    std::string region = "RU";
    int damageAmount = 0;
    bool aiActive = false;
    Ref<GameObject> pencilObj;
    int matchmakingGroup = 0;
    TankType tankType = TankType::None;
    TankLevel tankLevel = TankLevel::None;
    TowerBaseType towerBaseType = TowerBaseType::None;
    TowerUpgradeType_1 towerUpgradeType_1 = TowerUpgradeType_1::None;
    TowerUpgradeType_2 towerUpgradeType_2 = TowerUpgradeType_2::None;
    BulletUpgradeType_1 bulletUpgradeType_1 = BulletUpgradeType_1::None;
    BulletUpgradeType_2 bulletUpgradeType_2 = BulletUpgradeType_2::None;

    void Awake() override;

    void SetupAI(bool aiActivation, Team newTeam, const std::string &newName);
    void SpawnPencil();
    void AddDamage(int amount);

private:
    Ref<NetView> view;
};
