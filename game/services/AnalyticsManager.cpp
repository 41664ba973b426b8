/*
 * Maps the game's events onto two senders. Each named method fixes an event name and its parameter
 * names, turns numbers into decimal text and calls one of the three CustomEvent methods, which try
 * engineSender first and socialSender second. Start obtains both senders; until then they are null
 * and an event goes nowhere. SendOnce wraps a method without arguments in a flag that is stored in
 * PlayerPrefs and restored by ReadFlags.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Singleton.h"
#include "game/services/EngineAnalyticsHelper.h"
#include "game/services/SocialEventsHelper.h"

void AnalyticsManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

// The order matters: EnterInApplication is sent right here, so both senders must be found before
// it. Until ReadFlags has run the milestone flags hold false, and a SendOnce made earlier would
// send a milestone that is already stored as sent.
void AnalyticsManager::Start() {
    // The senders sit beside the service; a service object built without them gets its own.
    engineSender = GetComponent<EngineAnalyticsHelper>();
    if (!engineSender)
        engineSender = gameObject()->AddComponent<EngineAnalyticsHelper>();
    socialSender = GetComponent<SocialEventsHelper>();
    if (!socialSender)
        socialSender = gameObject()->AddComponent<SocialEventsHelper>();
    EnterInApplication();
    ReadFlags();
}

void AnalyticsManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

// Pairs each setting name with the address of its flag. The name must be the one passed to
// SendOnce as settingName, otherwise the stored 1 is not found on the next run; a new milestone
// needs a row here as well as its field.
void AnalyticsManager::ReadFlags() {
    const std::pair<const char *, bool *> flags[] = {
        {"ready_StartTutorial", &ready_StartTutorial},
        {"ready_CompletedFirstTutorialStage", &ready_CompletedFirstTutorialStage},
        {"ready_TutorialComplete", &ready_TutorialComplete},
        {"ready_PlayerRegistered", &ready_PlayerRegistered},
        {"ready_First1x1", &ready_First1x1},
        {"ready_FirstTeamDM", &ready_FirstTeamDM},
        {"ready_FirstDM", &ready_FirstDM},
        {"ready_FirstMurder", &ready_FirstMurder},
        {"ready_FirstWin", &ready_FirstWin},
        {"ready_FirstLoss", &ready_FirstLoss}};
    // A setting that was never stored reads as 0 and leaves the flag false; any other number than
    // 0 makes it true.
    for (const auto &[name, flag] : flags)
        *flag = PlayerPrefs::GetInt(name, 0) != 0;
}

// The flag comes by reference and the event as a member pointer, as in SendOnce(ready_FirstWin,
// "ready_FirstWin", &AnalyticsManager::FirstWin). Calling FirstWin directly skips the flag and
// sends the event each time.
void AnalyticsManager::SendOnce(bool &flag, const std::string &settingName, void (AnalyticsManager::*send)()) {
    if (flag)
        return;
    // Set before the send, so that a second call with this flag returns at once, even one made
    // during the send.
    flag = true;
    (this->*send)();
    // Stored after the send: a run that ends between the two sends the milestone again next time
    // instead of losing it.
    PlayerPrefs::SetInt(settingName, 1);
    PlayerPrefs::Save();
}

void AnalyticsManager::EnterInApplication() {
    CustomEventWithoutParameters("EnterInApplication");
}
void AnalyticsManager::StartTutorial() {
    CustomEventWithoutParameters("StartTutorial");
}
void AnalyticsManager::CompletedFirstTutorialStage() {
    CustomEventWithoutParameters("CompletedFirstTutorialStage");
}
// SocialEventsHelper::StandardEvent compares this exact text to add its standard event, as it does
// for PlayerRegistered, WatchRewardedVideo and BuyItemInPremiumStore. Renaming one of them here
// alone would drop the standard event.
void AnalyticsManager::TutorialComplete() {
    CustomEventWithoutParameters("TutorialComplete");
}
void AnalyticsManager::PlayerRegistered() {
    CustomEventWithoutParameters("PlayerRegistered");
}
void AnalyticsManager::First1x1() {
    CustomEventWithoutParameters("First1x1");
}
void AnalyticsManager::FirstTeamDM() {
    CustomEventWithoutParameters("FirstTeamDM");
}
void AnalyticsManager::FirstDM() {
    CustomEventWithoutParameters("FirstDM");
}
void AnalyticsManager::FirstMurder() {
    CustomEventWithoutParameters("FirstMurder");
}
void AnalyticsManager::FirstWin() {
    CustomEventWithoutParameters("FirstWin");
}
void AnalyticsManager::FirstLoss() {
    CustomEventWithoutParameters("FirstLoss");
}
void AnalyticsManager::GetLevel(int level) {
    CustomEventWithOneParameter("GetLevel", "level", std::to_string(level));
}
void AnalyticsManager::WeaponUpgrade(const std::string &type) {
    CustomEventWithOneParameter("WeaponUpgrade", "type", type);
}
void AnalyticsManager::BuyWeapon(const std::string &type) {
    CustomEventWithOneParameter("BuyWeapon", "type", type);
}
void AnalyticsManager::SellWeapon(const std::string &type) {
    CustomEventWithOneParameter("SellWeapon", "type", type);
}
void AnalyticsManager::RepairWeapon(const std::string &type) {
    CustomEventWithOneParameter("RepairWeapon", "type", type);
}
// The parameter is called "type" as for weapons, but it carries the numeric id as text: id 7 is
// sent as "7".
void AnalyticsManager::BuyPencil(int id) {
    CustomEventWithOneParameter("BuyPencil", "type", std::to_string(id));
}
void AnalyticsManager::BuyTank(int id) {
    CustomEventWithOneParameter("BuyTank", "type", std::to_string(id));
}
// Only zeroes the counters and sends nothing. The Battle_ events take their counts as arguments,
// so a caller that reports from these fields has to do it before the reset.
void AnalyticsManager::ResetRoundStats() {
    count_Turns = count_Kills = count_Damage = count_Plays = 0;
}
void AnalyticsManager::Battle_CountOfPlays(const std::string &modeType) {
    CustomEventWithOneParameter("Battle_CountOfPlays", "modeType", modeType);
}
// The count has to be the second parameter, because both senders parse the second value as an
// integer and drop the event when that fails. With the pairs swapped, the mode's name would be
// parsed.
void AnalyticsManager::Battle_CountOfKills(const std::string &modeType, int count) {
    CustomEventWithTwoParameter("Battle_CountOfKills", "modeType", modeType, "count", std::to_string(count));
}
void AnalyticsManager::Battle_CountOfDamage(const std::string &modeType, int count) {
    CustomEventWithTwoParameter("Battle_CountOfDamage", "modeType", modeType, "count", std::to_string(count));
}
void AnalyticsManager::Battle_CountOfTurns(const std::string &modeType, int count) {
    CustomEventWithTwoParameter("Battle_CountOfTurns", "modeType", modeType, "count", std::to_string(count));
}
void AnalyticsManager::RewardedVideoX4Success(const std::string &multiReward) {
    CustomEventWithOneParameter("RewardedVideoX4Success", "multiReward", multiReward);
}
void AnalyticsManager::RewardedVideoX4Fail() {
    CustomEventWithoutParameters("RewardedVideoX4Fail");
}
void AnalyticsManager::WatchRewardedVideo(const std::string &rewardType) {
    CustomEventWithOneParameter("WatchRewardedVideo", "RewardType", rewardType);
}
void AnalyticsManager::BuyItemInPremiumStore(const std::string &itemName) {
    CustomEventWithOneParameter("BuyItemInPremiumStore", "ItemName", itemName);
}

// The senders are checked separately, so a missing one does not keep the event from the other.
void AnalyticsManager::CustomEventWithoutParameters(const std::string &nameEvent) {
    if (engineSender)
        engineSender->CallCustomEvent_W_P(nameEvent);
    if (socialSender)
        socialSender->CallCustomEvent_W_P(nameEvent);
}

void AnalyticsManager::CustomEventWithOneParameter(const std::string &nameEvent, const std::string &nameParameter,
                                                   const std::string &parameter) {
    if (engineSender)
        engineSender->CallCustomEvent_W_1_P(nameEvent, nameParameter, parameter);
    if (socialSender)
        socialSender->CallCustomEvent_W_1_P(nameEvent, nameParameter, parameter);
}

// parameter2 must be the complete decimal text of an int, such as "12"; each sender parses it for
// itself.
void AnalyticsManager::CustomEventWithTwoParameter(const std::string &nameEvent, const std::string &name1Parameter,
                                                   const std::string &parameter1, const std::string &name2Parameter,
                                                   const std::string &parameter2) {
    if (engineSender)
        engineSender->CallCustomEvent_W_2_P(nameEvent, name1Parameter, parameter1, name2Parameter, parameter2);
    if (socialSender)
        socialSender->CallCustomEvent_W_2_P(nameEvent, name1Parameter, parameter1, name2Parameter, parameter2);
}
