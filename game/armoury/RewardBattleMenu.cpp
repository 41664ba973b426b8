/*
 * On every enabling, first asks for a rewarded video to be cached, then refreshes the reward rows
 * from the scene's PlayerStatusManager. The level-up window finally has RewardUpgrade show the
 * unlocks.
 */
#include "game/armoury/RewardBattleMenu.h"

#include <string>
#include <utility>

#include "engine/Engine.h"
#include "game/account/PlayerStatusManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/services/AdsManager.h"
#include "ui/Text.h"

void RewardBattleMenu::Start() {
    // Level still holds the level being left, so at 4 the header reads 5.
    if (header_level_text)
        header_level_text->text = std::to_string(StaticVariables::Level + 1);
}

void RewardBattleMenu::OnEnable() {
    if (AdsManager::instance)
        AdsManager::instance->CacheRewardedVideo();
    UpdateMenuState();
    if (NewLevel)
        RewardUpgradeCS.IconRewardNewLevel();
}

void RewardBattleMenu::UpdateMenuState() {
    // Looked up again on each refresh; without a manager the rows stay as they were.
    playerStatusManager = FindObjectOfType<PlayerStatusManager>();
    if (!playerStatusManager)
        return;
    const PlayerStatusManager &amounts = *playerStatusManager;
    const std::pair<const Ref<GameObject> *, int> rows[] = {
        {&paperReward, amounts.paperReward}, {&goldReward, amounts.goldReward}, {&glueReward, amounts.glueReward},
        {&b1Reward, amounts.b1Reward},       {&b2Reward, amounts.b2Reward},     {&b3Reward, amounts.b3Reward},
        {&b4Reward, amounts.b4Reward},       {&b5Reward, amounts.b5Reward},     {&b6Reward, amounts.b6Reward}};
    for (const auto &[row, amount] : rows) {
        GameObject *shown = row->get();
        if (!shown)
            continue;
        // A zero amount hides its row and leaves the text alone; a hidden row comes back once its
        // amount is non-zero.
        shown->SetActive(amount != 0);
        if (amount == 0)
            continue;
        if (Transform *label = shown->transform()->Find("Text"))
            if (Text *text = label->gameObject()->GetComponent<Text>())
                text->text = std::to_string(amount);
    }
}
