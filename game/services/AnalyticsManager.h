#pragma once
#include <string>

#include "engine/Component.h"

class EngineAnalyticsHelper;
class SocialEventsHelper;

// The analytics service: every event goes to the engine's analytics and then to the social network's
// app events. Milestone events are sent once per installation: their flags come from the local
// settings of the same names.
class AnalyticsManager : public Component {
public:
    static inline AnalyticsManager *instance = nullptr;

    bool ready_StartTutorial = false;
    bool ready_CompletedFirstTutorialStage = false;
    bool ready_TutorialComplete = false;
    bool ready_PlayerRegistered = false;
    bool ready_First1x1 = false;
    bool ready_FirstTeamDM = false;
    bool ready_FirstDM = false;
    bool ready_FirstMurder = false;
    bool ready_FirstWin = false;
    bool ready_FirstLoss = false;
    // Per-battle counters.
    int count_Turns = 0;
    int count_Kills = 0;
    int count_Damage = 0;
    int count_Plays = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Sends a milestone once: when `flag` is false it is set, the event sent and the local setting of
    // the same name stored as 1 at once.
    void SendOnce(bool &flag, const std::string &settingName, void (AnalyticsManager::*send)());

    void EnterInApplication();
    void StartTutorial();
    void CompletedFirstTutorialStage();
    void TutorialComplete();
    void PlayerRegistered();
    void First1x1();
    void FirstTeamDM();
    void FirstDM();
    void FirstMurder();
    void FirstWin();
    void FirstLoss();
    void GetLevel(int level);
    void WeaponUpgrade(const std::string &type);
    void BuyWeapon(const std::string &type);
    void SellWeapon(const std::string &type);
    void RepairWeapon(const std::string &type);
    void BuyPencil(int id);
    void BuyTank(int id);
    void ResetRoundStats();
    void Battle_CountOfPlays(const std::string &modeType);
    void Battle_CountOfKills(const std::string &modeType, int count);
    void Battle_CountOfDamage(const std::string &modeType, int count);
    void Battle_CountOfTurns(const std::string &modeType, int count);
    void RewardedVideoX4Success(const std::string &multiReward);
    void RewardedVideoX4Fail();
    void WatchRewardedVideo(const std::string &rewardType);
    void BuyItemInPremiumStore(const std::string &itemName);

    void CustomEventWithoutParameters(const std::string &nameEvent);
    void CustomEventWithOneParameter(const std::string &nameEvent, const std::string &nameParameter,
                                     const std::string &parameter);
    void CustomEventWithTwoParameter(const std::string &nameEvent, const std::string &name1Parameter,
                                     const std::string &parameter1, const std::string &name2Parameter,
                                     const std::string &parameter2);

private:
    void ReadFlags();
    EngineAnalyticsHelper *engineSender = nullptr;
    SocialEventsHelper *socialSender = nullptr;
};
