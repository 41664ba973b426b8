#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class AttributesOfChanges;
class GameObject;
struct BackendError;

// Brings the player up to date each time the menu opens: the news of a new client version, then the
// battle reward the backend holds, then the level-up reward. A reward is shown on its window and credited
// when the player takes it; the local balances follow what the backend says it paid.
class PlayerStatusManager : public Component {
public:
    Ref<GameObject> rewardMenuBattle;
    Ref<GameObject> rewardMenuLevel;
    Ref<AttributesOfChanges> attributesOfChanges;
    // The reward on show; each answer overwrites only the amounts it names.
    int paperReward = 0, glueReward = 0, goldReward = 0;
    int b1Reward = 0, b2Reward = 0, b3Reward = 0, b4Reward = 0, b5Reward = 0, b6Reward = 0;
    float rewardMulti = 1.0f;
    bool watchedVideo = false;

    void Awake() override;
    void Start() override;

    void CheckNews();
    void ShowNews();
    void FinishNews();
    void CheckPlayerBattleReward();
    void GetBattleReward();
    // The roulette has set rewardMulti: glue, paper and drawings of the battle reward are multiplied.
    void AppendMultiReward();
    void ApplyReward();
    void CheckPlayerNewLevel();
    void GetLevelReward();
    void ApplyLevelReward();
    void EffectParticle(int paper, int gold, int glue, int b1, int b2, int b3, int b4, int b5, int b6);
    // The next start of the application runs the offline tutorial again.
    void ResetTutorial();
    // From the menu's opening until the chain has passed its last step (no level-up pending, or the level-up
    // taken); the menu's other windows wait for it.
    bool ChainRunning() const { return !chainEnded; }

    // Reads the amounts from a reward function's log: a name line ("glueReward", ...) followed by a line
    // with its amount. Gold only when asked; an unreadable amount is logged and leaves its field.
    void ParseRewardLines(const std::vector<std::string> &logs, bool withGold);

private:
    // The battle reward as the backend gave it, so that another roulette spin does not multiply twice.
    std::array<int, 8> battleBase{};
    bool chainEnded = false;
    std::array<int *, 8> BattleAmounts(); // glue, paper, b1..b6
    void Overlay(bool shown);
    void Arm();
    void Disarm();
    void Sound(const std::string &code);
    void RedrawStatistics();
    // The menu tutorial's event 0: the repair notice while the first stage runs and the equipped gun is broken.
    void MenuTutorialEvent();
    void Particles();
};
