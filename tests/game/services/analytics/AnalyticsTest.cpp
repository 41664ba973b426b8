/*
 * Checks what the analytics service sends to its two sinks, the engine's analytics and the social
 * network, by reading a shared recorder. The manager and its two helpers sit on one object, and a
 * call on the manager ends as recorded events marked with their sink. Tables of calls and expected
 * events cover names, parameters and the extra standard social events. Other tests cover logging,
 * application resume, a duplicate manager and the round counters. The recorder is static, so it is
 * cleared before each measured call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analytics/AnalyticsRecorder.h"
#include "analytics/SocialSdk.h"
#include "engine/EngineContext.h"
#include "engine/Log.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EngineAnalyticsHelper.h"
#include "game/services/SocialEventsHelper.h"

namespace {
using nlohmann::json;

struct Analytics : ::testing::Test {
    // The recorder and the social SDK outlive a test, so both are emptied before the object is
    // made. One frame then lets the components start.
    Analytics() {
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
        GameObject *object = GameObject::Create("Analytics");
        object->AddComponent<EngineAnalyticsHelper>();
        object->AddComponent<SocialEventsHelper>();
        manager = object->AddComponent<AnalyticsManager>();
        Engine::RunFrames(1);
        // Start-up records events of its own, such as "EnterInApplication"; they are dropped here
        // so that a test sees only what it sends.
        AnalyticsRecorder::Clear();
    }
    ~Analytics() override {
        // The engine goes first, so anything recorded while it resets is cleared with the rest.
        Engine::Reset();
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
    }
    // Picks the events of one sink and keeps the order in which they were recorded. The tests rely
    // on that order when they expect the named event at index 0 and the standard one at index 1.
    std::vector<RecordedEvent> Sink(const std::string &sink) {
        std::vector<RecordedEvent> found;
        for (const RecordedEvent &e : AnalyticsRecorder::Events())
            if (e.sink == sink)
                found.push_back(e);
        return found;
    }
    EngineContext engine;
    AnalyticsManager *manager = nullptr;
};

TEST_F(Analytics, EveryEventCarriesItsNameAndParameters) {
    struct Case {
        // Each case holds a call rather than a method name, so methods with different arguments
        // fit in one table. Counts are numbers in the expected engine parameters, while levels,
        // pencils and tanks are text even when they look like numbers.
        std::function<void(AnalyticsManager &)> send;
        std::string name;
        json engineParameters; // the social network gets the same, every value as text
    } cases[] = {
        {[](AnalyticsManager &a) { a.StartTutorial(); }, "StartTutorial", json::object()},
        {[](AnalyticsManager &a) { a.CompletedFirstTutorialStage(); }, "CompletedFirstTutorialStage", json::object()},
        {[](AnalyticsManager &a) { a.TutorialComplete(); }, "TutorialComplete", json::object()},
        {[](AnalyticsManager &a) { a.PlayerRegistered(); }, "PlayerRegistered", json::object()},
        {[](AnalyticsManager &a) { a.First1x1(); }, "First1x1", json::object()},
        {[](AnalyticsManager &a) { a.FirstTeamDM(); }, "FirstTeamDM", json::object()},
        {[](AnalyticsManager &a) { a.FirstDM(); }, "FirstDM", json::object()},
        {[](AnalyticsManager &a) { a.FirstMurder(); }, "FirstMurder", json::object()},
        {[](AnalyticsManager &a) { a.FirstWin(); }, "FirstWin", json::object()},
        {[](AnalyticsManager &a) { a.FirstLoss(); }, "FirstLoss", json::object()},
        {[](AnalyticsManager &a) { a.GetLevel(7); }, "GetLevel", {{"level", "7"}}},
        {[](AnalyticsManager &a) { a.WeaponUpgrade("towerUpgrade2"); }, "WeaponUpgrade", {{"type", "towerUpgrade2"}}},
        {[](AnalyticsManager &a) { a.BuyWeapon("LaserGun"); }, "BuyWeapon", {{"type", "LaserGun"}}},
        {[](AnalyticsManager &a) { a.SellWeapon("PaperGun"); }, "SellWeapon", {{"type", "PaperGun"}}},
        {[](AnalyticsManager &a) { a.RepairWeapon("BulletGun"); }, "RepairWeapon", {{"type", "BulletGun"}}},
        {[](AnalyticsManager &a) { a.BuyPencil(3); }, "BuyPencil", {{"type", "3"}}},
        {[](AnalyticsManager &a) { a.BuyTank(2); }, "BuyTank", {{"type", "2"}}},
        {[](AnalyticsManager &a) { a.Battle_CountOfPlays("Team"); }, "Battle_CountOfPlays", {{"modeType", "Team"}}},
        {[](AnalyticsManager &a) { a.Battle_CountOfKills("DM", 4); },
         "Battle_CountOfKills",
         {{"modeType", "DM"}, {"count", 4}}},
        {[](AnalyticsManager &a) { a.Battle_CountOfDamage("1x1", 250); },
         "Battle_CountOfDamage",
         {{"modeType", "1x1"}, {"count", 250}}},
        {[](AnalyticsManager &a) { a.Battle_CountOfTurns("Tutorial", 6); },
         "Battle_CountOfTurns",
         {{"modeType", "Tutorial"}, {"count", 6}}},
        {[](AnalyticsManager &a) { a.RewardedVideoX4Success("3"); }, "RewardedVideoX4Success", {{"multiReward", "3"}}},
        {[](AnalyticsManager &a) { a.RewardedVideoX4Fail(); }, "RewardedVideoX4Fail", json::object()},
        {[](AnalyticsManager &a) { a.WatchRewardedVideo("OpenPen_1"); },
         "WatchRewardedVideo",
         {{"RewardType", "OpenPen_1"}}},
        {[](AnalyticsManager &a) { a.BuyItemInPremiumStore("Paper&Glue"); },
         "BuyItemInPremiumStore",
         {{"ItemName", "Paper&Glue"}}},
    };
    for (const Case &c : cases) {
        // Clearing for each case keeps the events of the previous call out of the size checks
        // below.
        AnalyticsRecorder::Clear();
        c.send(*manager);
        // The local name hides the fixture's engine member inside this loop.
        std::vector<RecordedEvent> engine = Sink("engine"), social = Sink("social");
        ASSERT_EQ(engine.size(), 1u) << c.name;
        EXPECT_EQ(engine[0].name, c.name);
        EXPECT_EQ(engine[0].parameters, c.engineParameters) << c.name;
        // At least one, not exactly one, because some calls add a standard social event after the
        // named one.
        ASSERT_GE(social.size(), 1u) << c.name;
        EXPECT_EQ(social[0].name, c.name);
        // Builds the social form of the expected parameters. A count of 4 becomes "4" through
        // dump(), but a string is taken as it is, since dump() would wrap it in quotation marks.
        json asText = json::object();
        for (auto &[key, value] : c.engineParameters.items())
            asText[key] = value.is_string() ? value.get<std::string>() : value.dump();
        EXPECT_EQ(social[0].parameters, asText) << c.name;
        // The named event carries no sum; only a standard event can have one, as the purchase case
        // in the next test shows.
        EXPECT_FALSE(social[0].valueToSum.has_value());
    }
}

// The table also holds two calls that must not add a standard event. Their empty expected name
// leads to the check that the social sink got a single event.
TEST_F(Analytics, FourEventsAlsoLogAStandardSocialEvent) {
    struct Case {
        std::function<void(AnalyticsManager &)> send;
        std::string standard;
        json parameters;
        // Compared as an optional, so an event without a sum differs from one with a sum of zero.
        // The purchase expects 1.0 and the other standard events expect none.
        std::optional<double> valueToSum;
    } cases[] = {
        {[](AnalyticsManager &a) { a.TutorialComplete(); }, "standard:TutorialCompletion", json::object(), {}},
        {[](AnalyticsManager &a) { a.PlayerRegistered(); }, "standard:CompleteRegistration", json::object(), {}},
        {[](AnalyticsManager &a) { a.BuyItemInPremiumStore("Golds500"); },
         "standard:Purchase",
         {{"ItemName", "Golds500"}},
         1.0},
        {[](AnalyticsManager &a) { a.WatchRewardedVideo("GetX4Reward"); },
         "standard:ContentView",
         {{"RewardType", "GetX4Reward"}},
         {}},
        {[](AnalyticsManager &a) { a.GetLevel(5); }, "", json::object(), {}},
        {[](AnalyticsManager &a) { a.FirstWin(); }, "", json::object(), {}},
    };
    for (const Case &c : cases) {
        AnalyticsRecorder::Clear();
        c.send(*manager);
        std::vector<RecordedEvent> social = Sink("social");
        if (c.standard.empty()) {
            EXPECT_EQ(social.size(), 1u);
            continue;
        }
        ASSERT_EQ(social.size(), 2u) << c.standard;
        // The standard event comes second, after the event with the game's own name, and carries
        // the same parameters under the same keys.
        EXPECT_EQ(social[1].name, c.standard);
        EXPECT_EQ(social[1].parameters, c.parameters);
        EXPECT_EQ(social[1].valueToSum, c.valueToSum);
    }
}

TEST_F(Analytics, OnlyTheFormWithoutParametersLogsItsSending) {
    LogCapture log;
    // One call with a single parameter and one with two come first, so the log must still lack the
    // line before the call without parameters writes it.
    manager->GetLevel(2);
    manager->Battle_CountOfKills("DM", 1);
    EXPECT_FALSE(log.Contains("Analytics W_P sent"));
    manager->FirstDM();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Analytics W_P sent"));
}

TEST_F(Analytics, ASecondValueThatIsNoIntegerIsLoggedAndDropped) {
    LogCapture log;
    // The second value arrives as text and must be a whole number: "12.5" has a fraction and ""
    // has no digits. Neither sink gets an event, and the two calls leave four error entries in
    // total.
    manager->CustomEventWithTwoParameter("Battle_CountOfDamage", "modeType", "DM", "count", "12.5");
    manager->CustomEventWithTwoParameter("Battle_CountOfDamage", "modeType", "DM", "count", "");
    EXPECT_TRUE(AnalyticsRecorder::Events().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(Analytics, TheSocialAppIsActivatedOnResumeOnly) {
    // Start-up has already activated the app at least once, so the test compares against this
    // count instead of a fixed number.
    int activations = SocialSdk::Activations();
    EXPECT_GE(activations, 1);
    // Pausing must leave the count alone; only the return from the pause adds one. A frame follows
    // each change to let it take effect.
    Engine::SetApplicationPause(true);
    Engine::RunFrames(1);
    EXPECT_EQ(SocialSdk::Activations(), activations);
    Engine::SetApplicationPause(false);
    Engine::RunFrames(1);
    EXPECT_EQ(SocialSdk::Activations(), activations + 1);
}

TEST_F(Analytics, ALaterServiceRemovesItselfAndTheFlagsComeFromTheSettings) {
    // These settings are written after the fixture's manager has started. They are checked on a
    // manager made after the reset, because the flags are read at start-up.
    PlayerPrefs::SetInt("ready_FirstMurder", 1);
    PlayerPrefs::SetInt("ready_FirstDM", -3);
    GameObject *copy = GameObject::Create("Analytics copy");
    copy->AddComponent<AnalyticsManager>();
    // One frame is enough for the later manager to remove its whole object, while the instance
    // pointer keeps naming the first.
    Engine::RunFrames(1);
    EXPECT_EQ(AnalyticsManager::instance, manager);
    EXPECT_EQ(GameObject::Find("Analytics copy"), nullptr);

    // The reset ends the fixture's objects, so the manager pointer must not be used from here on;
    // the settings survive it.
    Engine::Reset();
    AnalyticsRecorder::Clear();
    GameObject *object = GameObject::Create("Analytics");
    AnalyticsManager *fresh = object->AddComponent<AnalyticsManager>();
    Engine::RunFrames(1);
    EXPECT_TRUE(fresh->ready_FirstMurder);
    EXPECT_TRUE(fresh->ready_FirstDM); // any non-zero value counts as sent
    EXPECT_FALSE(fresh->ready_FirstWin);
    // The test adds no helpers to this object, yet the start-up event is recorded twice.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("EnterInApplication").size(), 2u);
}

TEST_F(Analytics, RoundStatsStartAgainAtZero) {
    // Four different non-zero values add up to 307. A counter that was not reset would leave its
    // own value in the sum, for example 2 for the kills.
    manager->count_Turns = 4;
    manager->count_Kills = 2;
    manager->count_Damage = 300;
    manager->count_Plays = 1;
    manager->ResetRoundStats();
    EXPECT_EQ(manager->count_Turns + manager->count_Kills + manager->count_Damage + manager->count_Plays, 0);
}
} // namespace
