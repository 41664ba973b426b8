/*
 * Checks how the notification manager keeps its own list, the stored settings and the device's
 * schedule in step. Registering, cancelling or shifting an entry changes the list and the
 * settings, and in some cases rebuilds the whole schedule under new ids. The fixture supplies a
 * clock that the tests can move, and Start() imitates a process restart over the same settings
 * file. Comparing ids before and after a call shows whether existing notifications were left alone
 * or scheduled again.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/Log.h"
#include "game/services/MobileNotificationManager.h"
#include "notifications/LocalNotifications.h"

namespace {
struct Notifications : ::testing::Test {
    Notifications() {
        LocalNotifications::Reset();
        // The clock reads the member at each call, so raising it in a test moves time for the
        // notifications at once. It also holds a pointer to this fixture, which is why the
        // destructor resets it.
        LocalNotifications::SetClock([this] { return now; });
        manager = Start();
    }
    ~Notifications() override { LocalNotifications::Reset(); }
    // A process start over the same settings file; the device keeps nothing scheduled across it here.
    MobileNotificationManager *Start() {
        // The settings path is set again after the reset and before the manager is created, so
        // that the manager loads its list from this file.
        Engine::Reset();
        PlayerPrefs::SetFilePath((engine.dir / "settings.json").string());
        LocalNotifications::CancelAll();
        return GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
    }
    // The ids follow the order of Scheduled(), which the tests expect to be soonest first, not the
    // order of registration.
    std::vector<int> ScheduledIds() {
        std::vector<int> ids;
        for (const ScheduledNotification &n : LocalNotifications::Scheduled())
            ids.push_back(n.id);
        return ids;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const ScheduledNotification &n : LocalNotifications::Scheduled())
            titles.push_back(n.title);
        return titles;
    }
    EngineContext engine;
    double now = 1700000000.0;
    MobileNotificationManager *manager = nullptr;
};

TEST_F(Notifications, TheListIsStoredUnderItsVersionedKeys) {
    manager->RegisterNotification("gift", 3600, "Gift", "Open it");
    manager->RegisterNotification("oldLogin1", 86400, "Back", "Come back");
    EXPECT_EQ(PlayerPrefs::GetInt("notifications_v2_Amount"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("notifications_v2_title_0"), "Gift");
    EXPECT_EQ(PlayerPrefs::GetString("notifications_v2_message_0"), "Open it");
    EXPECT_EQ(PlayerPrefs::GetString("notifications_v2_uniqueID_1"), "oldLogin1");
    int64_t ticks = std::stoll(PlayerPrefs::GetString("notifications_v2_time_1"));
    // Ticks run at ten million a second, so one day is 864,000,000,000 of them. The tolerance of
    // 10,000 ticks is one millisecond.
    EXPECT_NEAR(static_cast<double>(ticks - MobileNotificationManager::NowTicks()), 86400.0 * 1e7, 1e4);

    // Removing an entry rewrites the amount and leaves the keys beyond it as they were.
    manager->CancelNotification("gift");
    EXPECT_EQ(PlayerPrefs::GetInt("notifications_v2_Amount"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("notifications_v2_uniqueID_0"), "oldLogin1");
    EXPECT_EQ(PlayerPrefs::GetString("notifications_v2_uniqueID_1"), "oldLogin1");
}

TEST_F(Notifications, AFreshIdSchedulesItselfOnlyWhileAKnownIdReschedulesAll) {
    manager->RegisterNotification("oldLogin1", 86400, "one", "m");
    manager->RegisterNotification("oldLogin2", 172800, "two", "m");
    std::vector<int> before = ScheduledIds();
    // Due after 600 s, the new entry comes before the one-day and two-day ones. Their ids
    // therefore move from places 0 and 1 to places 1 and 2 without changing.
    manager->RegisterNotification("gift", 600, "gift", "m");
    std::vector<int> after = ScheduledIds();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1], before[0]); // the earlier ones were not touched
    EXPECT_EQ(after[2], before[1]);

    manager->RegisterNotification("gift", 900, "gift again", "m");
    EXPECT_EQ(manager->localNotifications.size(), 3u);
    EXPECT_EQ(manager->localNotifications[2].title, "gift again"); // replaced in place
    // The last old id belongs to "two". Every new id must be above it, so "one" and "two" were
    // scheduled again although only "gift" was registered.
    for (int id : ScheduledIds())
        EXPECT_GT(id, after[2]);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"gift again", "one", "two"}));
    for (const ScheduledNotification &n : LocalNotifications::Scheduled()) {
        EXPECT_EQ(n.accent, Color(0, 0.6f, 1, 1));
        EXPECT_EQ(n.icon, NotificationIcon::Event);
    }
}

TEST_F(Notifications, CancellingAnUnknownIdStillRebuildsTheSchedule) {
    manager->RegisterNotification("a", 100, "a", "m");
    manager->RegisterNotification("b", 200, "b", "m");
    now += 150; // "a" has fired meanwhile and stays listed until the next start
    std::vector<int> before = ScheduledIds();
    manager->CancelNotification("missing");
    EXPECT_EQ(manager->localNotifications.size(), 2u);
    // The rebuild skips an entry whose time has passed: "a" was due at 100 s and the clock stands
    // at 150 s. "b" was due at 200 s, which leaves the 50 s checked below.
    EXPECT_EQ(Titles(), std::vector<std::string>{"b"});
    EXPECT_NE(ScheduledIds(), before);
    EXPECT_NEAR(LocalNotifications::Scheduled()[0].fireTime, now + 50, 1e-3);
}

TEST_F(Notifications, ShiftingAnUnknownIdSavesButSchedulesNothingAnew) {
    manager->RegisterNotification("gunUpgradeX", 1000, "u", "m");
    std::vector<int> before = ScheduledIds();
    // No entry has this id, so the schedule keeps its old ids, unlike a cancel with an unknown id.
    manager->ShiftTimeOfRegisteredNotification("baseInvest", 300);
    EXPECT_EQ(ScheduledIds(), before);
    manager->ShiftTimeOfRegisteredNotification("gunUpgradeX", 300);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    // A shift brings the notification closer: 1000 s less 300 s leaves 700 s.
    EXPECT_NEAR(LocalNotifications::Scheduled()[0].fireTime, now + 700, 1e-3);
}

TEST_F(Notifications, AStoredEntryWithoutAReadableTimeIsDroppedAtStart) {
    manager->RegisterNotification("gift", 3600, "Gift", "m");
    manager->RegisterNotification("oldLogin7", 604800, "Week", "m");
    PlayerPrefs::SetString("notifications_v2_time_0", "soon");
    // Saved to the file first, because Start() resets the engine and the new manager reads the
    // list from there.
    PlayerPrefs::Save();
    // Capturing begins before the restart, as the warning is written while the manager loads its
    // list.
    LogCapture log;
    manager = Start();
    ASSERT_EQ(manager->localNotifications.size(), 1u);
    EXPECT_EQ(manager->localNotifications[0].uniqueID, "oldLogin7");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no readable time"));
}

TEST_F(Notifications, ALaterManagerRemovesItselfAndKeepsTheFirstList) {
    manager->RegisterNotification("gift", 3600, "Gift", "m");
    GameObject *copy = GameObject::Create("copy");
    copy->AddComponent<MobileNotificationManager>();
    // The later manager removes its object within this frame, and the first one's list must come
    // through unchanged.
    Engine::RunFrames(1);
    EXPECT_EQ(MobileNotificationManager::instance, manager);
    EXPECT_EQ(GameObject::Find("copy"), nullptr);
    EXPECT_EQ(manager->localNotifications.size(), 1u);
}
} // namespace
