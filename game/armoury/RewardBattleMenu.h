#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/armoury/RewardUpgrade.h"

class GameObject;
class PlayerStatusManager;
class Text;

// A reward window of the menu: shows the non-zero amounts of the reward on hand each time it opens and,
// on the level-up window, what the new level unlocks.
class RewardBattleMenu : public Component {
public:
    Ref<Text> header_level_text; // the level-up window's new level; unset on the battle window
    // Each with a child "Text" for its amount.
    Ref<GameObject> paperReward, goldReward, glueReward, b1Reward, b2Reward, b3Reward, b4Reward, b5Reward, b6Reward;
    RewardUpgrade RewardUpgradeCS;
    bool NewLevel = false; // the level-up window

    void Start() override;
    void OnEnable() override;
    void UpdateMenuState();

private:
    Ref<PlayerStatusManager> playerStatusManager;
};
