#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/battle/flow/BattleTypes.h"

class NetView;

// A bot's brain. This stand-in keeps what the battle flow reads (name, side, avatar, region, damage,
// pen) and shares it with the other clients through the bot's state stream; the master client drives it.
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

    void Awake() override;
    void Update() override;

    void SetupAI(bool aiActivation, Team newTeam, const std::string &newName);
    void SpawnPencil();
    void AddDamage(int amount);

private:
    void Publish();
    Ref<NetView> view;
    bool dirty = true;
};
