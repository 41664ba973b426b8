/*
 * Follows the login chain from the boot scene to the menu, for new and returning accounts and
 * through lost answers, errors and a ban. Each case gets its own AccountHarness, stores its
 * settings and plants its failure before Boot, and then runs the engine until a scene or a status
 * line appears. Results are read from the login component, the scene load counts and the static
 * profile. FirstTime is stored as 0 where the tutorial would only be in the way.
 */
#include <gtest/gtest.h>

#include "AccountHarness.h"
#include "analytics/AnalyticsRecorder.h"
#include "game/account/InitializationPlayer.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/services/MobileNotificationManager.h"

namespace {
bool InMenu(const AccountHarness &game) {
    return game.Scene() == "interface menu";
}

TEST(LoginChain, NewDevicePlaysTheTutorialThenCreatesItsAccountAndOpensTheMenu) {
    AccountHarness game;
    game.Boot();
    ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f));
    EXPECT_EQ(game.Loads("tutorial"), 1);
    // The first load is the boot itself, the second is the tutorial stub going back to "loading".
    EXPECT_EQ(game.Loads("loading"), 2);

    // The profile as the fresh account holds it.
    EXPECT_FALSE(StaticVariables::PlayerName.empty());
    EXPECT_EQ(StaticVariables::PlayerName, game.client->PlayerId());
    EXPECT_EQ(StaticVariables::Level, 1);
    EXPECT_EQ(StaticVariables::region_name, "RU");
    EXPECT_FLOAT_EQ(StaticVariables::playerVersion, 1.0f);
    EXPECT_EQ(StaticVariables::Time_Investigate_Gun, 999999);
    EXPECT_EQ(StaticVariables::Time_Investigate_GunName, "none");
    EXPECT_EQ(StaticVariables::nameItemBasaGun[0], "PaperGun");
    EXPECT_EQ(StaticVariables::UsedGun[0], "true");
    EXPECT_EQ(StaticVariables::currentDurability[0], 3);
    // Slot 1 has an empty name and yet carries prices below, so prices are filled in without
    // regard to whether a slot has a name.
    EXPECT_TRUE(StaticVariables::nameItemBasaGun[1].empty());
    EXPECT_EQ(StaticVariables::Price_BasaGun_PA[1], 1500);
    EXPECT_EQ(StaticVariables::Price_BasaGun_GL[1], 150);
    EXPECT_TRUE(SaveManager::globals.TUTORIAL_STEP_0_1);
    EXPECT_FALSE(SaveManager::globals.START_GAME_BATTLE);

    // Registered once, with its setting; the three login reminders are listed.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("PlayerRegistered").size(), 2u); // engine and social
    EXPECT_EQ(PlayerPrefs::GetInt("ready_PlayerRegistered"), 1);
    std::vector<std::string> ids;
    for (const LocalNotification &n : MobileNotificationManager::instance->localNotifications)
        ids.push_back(n.uniqueID);
    // Comparing whole vectors checks the order of the reminders and that there are no others.
    EXPECT_EQ(ids, (std::vector<std::string>{"oldLogin1", "oldLogin2", "oldLogin7"}));
}

TEST(LoginChain, SecondLoginRegistersOnceAndMovesTheReminders) {
    AccountHarness game;
    PlayerPrefs::SetInt("FirstTime", 0);
    game.Boot();
    ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f));
    SceneManager::LoadScene("loading");
    // The menu is still the active scene when the load is requested. Without these frames the wait
    // below could succeed at once, before the second login has begun.
    Engine::RunFrames(2);
    ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f));
    // Still the two events of the first login. The three reminders likewise show that the second
    // login replaced them, since adding would have made six.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("PlayerRegistered").size(), 2u);
    EXPECT_EQ(MobileNotificationManager::instance->localNotifications.size(), 3u);
}

TEST(LoginChain, StatusLinesInOrder) {
    // Both paths end on message 7, so the text alone cannot tell them apart. The step count can: a
    // new account also passes messages 3 and 4 and makes 7 steps, a returning one makes 5.
    struct Case {
        const char *what;
        bool existing;
        int steps;
    } cases[] = {{"new account: 1, 3, 4, 2, 5, 6, 7", false, 7}, {"returning: 1, 2, 5, 6, 7", true, 5}};
    for (const Case &c : cases) {
        AccountHarness game;
        PlayerPrefs::SetInt("FirstTime", 0);
        if (c.existing) {
            game.Boot();
            ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f)) << c.what;
            SceneManager::LoadScene("loading");
        } else {
            game.Boot();
        }
        ASSERT_TRUE(
            Engine::RunUntil([&] { return game.Login() && game.Login()->statusLine == "network_loadMessage7"; }, 30.0f))
            << c.what;
        EXPECT_EQ(game.Login()->progressSteps, c.steps) << c.what;
    }
}

// No answer within 9 s of the last step: the time-out text, the second text 6 s later, and the boot
// again 7 s after that.
TEST(LoginChain, UnansweredStepTimesOutAndReloads) {
    const char *operations[] = {"LoginWithDeviceId", "GetUserInventory", "GetUserData", "GetCatalogItems"};
    for (const char *operation : operations) {
        AccountHarness game;
        PlayerPrefs::SetInt("FirstTime", 0);
        // Just the next call of this name goes unanswered, so the boot after the time-out gets its
        // answer and reaches the menu.
        game.client->DropNext(operation);
        game.Boot();
        // rfind with position 0 tests for a prefix. The limit of 12 s leaves 3 s on top of the 9 s
        // time-out for the steps before the dropped one.
        ASSERT_TRUE(Engine::RunUntil(
            [&] { return game.Login() && game.Login()->statusLine.rfind("network_timeOut", 0) == 0; }, 12.0f))
            << operation;
        EXPECT_EQ(game.Login()->statusLine, "network_timeOut\n\n <size=50>network_reconnect</size>");
        // Each wait runs 0.1 s past its stage, 6 s and then 7 s, so the load count is still 1 here
        // and becomes 2 after the next wait.
        Engine::RunFor(6.1f);
        EXPECT_EQ(game.Login()->statusLine, "network_reconnecting \n\n <size=50>network_checkConnection</size>")
            << operation;
        EXPECT_EQ(game.Loads("loading"), 1) << operation;
        Engine::RunFor(7.1f);
        EXPECT_EQ(game.Loads("loading"), 2) << operation;
        // The next boot goes through.
        ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f)) << operation;
    }
}

TEST(LoginChain, ABannedAccountShowsTheNoticeAndTriesAgainAfterTheTimeOut) {
    AccountHarness game;
    PlayerPrefs::SetInt("FirstTime", 0);
    // The first login runs to the end because the account has to exist, and its id be known,
    // before it can be banned.
    game.Boot();
    ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f));
    game.service->SetBanned(game.client->PlayerId(), true);
    SceneManager::LoadScene("loading");
    Engine::RunFrames(3);
    GameObject *banned = GameObject::Find("banned");
    ASSERT_NE(banned, nullptr);
    EXPECT_TRUE(banned->activeSelf());
    EXPECT_FALSE(GameObject::Find("loadAnim"));
    EXPECT_EQ(game.Loads("loading"), 2);
    // The usual reload takes 9 + 6 + 7 = 22 s, so 23 s covers exactly one more load.
    Engine::RunFor(23.0f);
    EXPECT_EQ(game.Loads("loading"), 3);
    EXPECT_NE(game.Scene(), "interface menu");
}

TEST(LoginChain, ErrorAnswerReloadsThirteenSecondsLater) {
    AccountHarness game;
    PlayerPrefs::SetInt("FirstTime", 0);
    game.client->FailNext("GetStatistics", 1007, "store broken");
    game.Boot();
    ASSERT_TRUE(Engine::RunUntil(
        [&] { return game.Login() && game.Login()->statusLine.rfind("network_problem", 0) == 0; }, 10.0f));
    // An error answer skips the 9 s of waiting and leaves the 6 s and 7 s stages, 13 s together.
    // The checks lie on both sides of that, at 12.9 s and 13.2 s.
    Engine::RunFor(12.9f);
    EXPECT_EQ(game.Loads("loading"), 1);
    Engine::RunFor(0.3f);
    EXPECT_EQ(game.Loads("loading"), 2);
}

TEST(LoginChain, RefusedScreenStillReloadsAfterTwentyTwoSeconds) {
    AccountHarness game;
    // StartInit is not called, so no step ever starts, and yet the same 9 + 6 + 7 s run out. The
    // checks stand at 21.8 s and 22.2 s.
    game.startLogin = false;
    game.Boot();
    Engine::RunFor(21.8f);
    EXPECT_EQ(game.Loads("loading"), 1);
    Engine::RunFor(0.4f);
    EXPECT_EQ(game.Loads("loading"), 2);
}

// A reload between the creation steps: the next login finds an account that is already whole but not
// marked complete, and finishes it.
TEST(LoginChain, ReloadBetweenCreationStepsStillEndsInTheMenu) {
    AccountHarness game;
    PlayerPrefs::SetInt("FirstTime", 0);
    // Loses the answer to the first server function of the creation, so the client times out
    // although the account is already there.
    game.client->DropNext("ExecuteFunction");
    game.Boot();
    // Waiting for the second load first proves that the chain really was interrupted before it
    // reached the menu.
    ASSERT_TRUE(Engine::RunUntil([&] { return game.Loads("loading") == 2; }, 30.0f));
    ASSERT_TRUE(Engine::RunUntil([&] { return InMenu(game); }, 30.0f));
    EXPECT_EQ(StaticVariables::nameItemBasaGun[0], "PaperGun");
    // An empty second slot shows that finishing the account did not grant the starter gun again.
    EXPECT_TRUE(StaticVariables::nameItemBasaGun[1].empty());
}

struct ListCase {
    const char *what;
    std::string text;
    bool ok;
    std::array<int, 9> visible;
};

TEST(LoginChain, VisibilityListsAreBounded) {
    // Nine slots start at 1 and entries are written from the left. Five zeros leave slots 5 to 8
    // at 1, and a tenth entry is dropped without making the list invalid. In "0,0,x,0" the first
    // two entries stay written, the last is not reached, and the result is false.
    ListCase cases[] = {
        {"five entries leave the rest", "0,0,0,0,0", true, {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"ten entries drop the tenth", "0,1,0,1,0,1,0,1,0,0", true, {0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"a bad entry stops there", "0,0,x,0", false, {0, 0, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const ListCase &c : cases) {
        // A new harness per case puts the visible array back to its initial values, without which
        // the zeros of one case would leak into the next.
        AccountHarness game;
        GameObject *boot = GameObject::Create("Boot");
        InitializationPlayer *login = boot->AddComponent<InitializationPlayer>();
        EXPECT_EQ(login->ParseVisibility(c.text), c.ok) << c.what;
        EXPECT_EQ(StaticVariables::visible, c.visible) << c.what;
    }
}
} // namespace
