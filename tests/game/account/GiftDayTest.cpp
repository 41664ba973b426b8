/*
 * Tests the daily gift widget on its own: its countdown, the choice of a gift from a roll, and the
 * crediting of gold. The fixture loads no scene; it logs in directly and builds the widget and two
 * services by hand. The time of the last gift, in StaticVariables::Time_Gift, together with the
 * backend's test clock decides whether the widget counts down or offers its button. Tests
 * therefore set Time_Gift before they create the widget.
 */
#include <gtest/gtest.h>

#include "AccountHarness.h"
#include "backend/Backend.h"
#include "game/account/GiftDay.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StaticVariables.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Text.h"

namespace {
struct GiftFixture : ::testing::Test {
    GiftFixture() {
        game.startLogin = false;
        // The game member is built before this body, so the in-process client is already set. The
        // frame that follows gives the login time to be answered before a test starts.
        Backend::Client().LoginWithDeviceId(
            "gift-device", true, [](const LoginResult &) {}, [](const BackendError &) {});
        Engine::RunFrames(1);
        GameObject *services = GameObject::Create("Services");
        // This amount comes back in the tests as the title "5 G" and as the 5 gold credited.
        services->AddComponent<GameCloudPreference>()->goldDayGift = 5;
        GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
    }
    // Plays the part of a scene: the objects that GiftDay works on are assigned before a frame has
    // run.
    GiftDay *Widget() {
        GameObject *go = GameObject::Create("GiftDay");
        GiftDay *gift = go->AddComponent<GiftDay>();
        gift->btnGift = GameObject::Create("btnGift");
        gift->timerObj = GameObject::Create("timer");
        gift->windowGift = GameObject::Create("windowGift");
        gift->windowGift->SetActive(false);
        gift->timeText = GameObject::Create("time")->AddComponent<Text>();
        gift->nameGiftTitle = GameObject::Create("title")->AddComponent<Text>();
        return gift;
    }
    AccountHarness game;
};

TEST_F(GiftFixture, CountsDownOnTheServerClock) {
    // The wait is four hours. A gift 10 s ago leaves 03:59:50. A gift time 90000 s (25 h) ahead of
    // the clock leaves 29 h, written with a day in front as 1.05:00:00. A gift long past shows no
    // text and turns the button on.
    struct Case {
        int64_t sinceGift;
        std::string first, second;
        bool ready;
    } cases[] = {
        {10, "03:59:50", "03:59:49", false}, {1700000000, "", "", true}, {-90000, "1.05:00:00", "1.04:59:59", false}};
    for (const Case &c : cases) {
        StaticVariables::Time_Gift = *game.clock.now - c.sinceGift;
        GiftDay *gift = Widget();
        Engine::RunFrames(3);
        EXPECT_EQ(gift->timeText->text, c.first) << c.sinceGift;
        EXPECT_EQ(gift->btnGift->activeSelf(), c.ready) << c.sinceGift;
        Engine::RunFor(1.0f);
        EXPECT_EQ(gift->timeText->text, c.second) << c.sinceGift;
        Object::Destroy(gift->gameObject());
        Engine::RunFrames(1);
    }
}

TEST_F(GiftFixture, RollsChooseTheGift) {
    GiftDay *gift = Widget();
    // The rolls sit on the edges of the bands: 0 to 84 is gold, 85 to 92 PaperGun, 93 to 96
    // BulletGun, 97 and 98 LaserGun, and 99 ElectricityGun.
    struct Case {
        int roll;
        const char *gift;
    } cases[] = {{0, "gold"},       {84, "gold"},     {85, "PaperGun"}, {92, "PaperGun"},      {93, "BulletGun"},
                 {96, "BulletGun"}, {97, "LaserGun"}, {98, "LaserGun"}, {99, "ElectricityGun"}};
    for (const Case &c : cases) {
        gift->RandomGift(c.roll);
        EXPECT_EQ(gift->nameGift, c.gift) << c.roll;
    }
    gift->RandomGift(10);
    EXPECT_EQ(gift->Title(), "5 G");
}

TEST_F(GiftFixture, GoldIsCreditedOnceThenTheCountdownStartsAgain) {
    // A gift time of 0 is far more than four hours before the test clock, so the button is ready
    // at once.
    StaticVariables::Time_Gift = 0;
    GiftDay *gift = Widget();
    Engine::RunFrames(3);
    ASSERT_TRUE(gift->btnGift->activeSelf());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Set again for each attempt, so both ask for gold and the second differs only in coming
        // too early.
        gift->nameGift = "gold";
        gift->ApplyGift();
        Engine::RunFrames(10);
    }
    // Two attempts at 5 gold leave 5 and not 10. The accepted one moved Time_Gift to the server's
    // time, which restarts the full four hours and leaves one "gift" reminder.
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], 5);
    EXPECT_EQ(StaticVariables::Time_Gift, *game.clock.now);
    EXPECT_EQ(gift->timeText->text, "04:00:00");
    ASSERT_EQ(MobileNotificationManager::instance->localNotifications.size(), 1u);
    EXPECT_EQ(MobileNotificationManager::instance->localNotifications[0].uniqueID, "gift");
}
} // namespace
