/*
 * Tests the local notification list and the analytics events, mostly across simulated restarts. A
 * restart resets the engine but keeps the settings file in the same directory, so only what was
 * saved there survives. Notifications run against a clock that the test moves by hand. The
 * notification schedule, the event recorder and the social SDK are static and outlive an engine
 * reset, so each fixture clears its own before and after a test.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsRecorder.h"
#include "analytics/SocialSdk.h"
#include "engine/EngineContext.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EngineAnalyticsHelper.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/SocialEventsHelper.h"
#include "notifications/LocalNotifications.h"

#include <fstream>

namespace {
struct NotificationFixture : ::testing::Test {
    NotificationFixture() {
        LocalNotifications::Reset();
        // The clock reads the fixture's now, so a test moves time by changing that field. The
        // destructor's reset drops this callback, which would otherwise point to a destroyed
        // fixture.
        LocalNotifications::SetClock([this] { return now; });
    }
    ~NotificationFixture() override { LocalNotifications::Reset(); }
    // A process start: a fresh engine over the same settings file.
    MobileNotificationManager *Start() {
        Engine::Reset();
        PlayerPrefs::SetFilePath((engine.dir / "settings.json").string());
        // The static schedule outlives the engine reset, so it is emptied here. Whatever is
        // scheduled afterwards was put there by the new manager.
        LocalNotifications::CancelAll();
        return GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
    }
    // Ids come in the manager's own list order, which can differ from the order of the schedule.
    std::vector<std::string> Ids(MobileNotificationManager *m) {
        std::vector<std::string> ids;
        for (const LocalNotification &n : m->localNotifications)
            ids.push_back(n.uniqueID);
        return ids;
    }
    EngineContext engine;
    double now = 1700000000.0;
};

TEST_F(NotificationFixture, ListSurvivesARestartWithoutItsPastEntries) {
    MobileNotificationManager *m = Start();
    m->RegisterNotification("gift", 14400, "t", "m");
    m->RegisterNotification("oldLogin1", 86400, "t1", "m1");
    m->RegisterNotification("short", 60, "t2", "m2");
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 3u);

    // After 120 seconds the entry due at 60 is past and is dropped on loading, while those due at
    // 14400 and 86400 are kept.
    now += 120; // "short" has fired meanwhile
    m = Start();
    EXPECT_EQ(Ids(m), (std::vector<std::string>{"gift", "oldLogin1"}));
    EXPECT_EQ(m->localNotifications[1].title, "t1");
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());         // nothing is scheduled at start-up
    EXPECT_EQ(PlayerPrefs::GetInt("notifications_v2_Amount"), 3); // rewritten at the next save only
}

TEST_F(NotificationFixture, ReplacingReschedulesEverythingWhileANewIdAddsOne) {
    MobileNotificationManager *m = Start();
    m->RegisterNotification("a", 100, "a", "a");
    m->RegisterNotification("b", 200, "b", "b");
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 2u);
    int firstId = LocalNotifications::Scheduled()[0].id;
    m->RegisterNotification("a", 300, "a2", "a2");
    // A replaced entry keeps its place in the manager's list. The schedule differs: b, due at 200,
    // stands before a, now due at 300.
    EXPECT_EQ(Ids(m), (std::vector<std::string>{"a", "b"}));
    auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_NE(scheduled[0].id, firstId);
    EXPECT_EQ(scheduled[1].title, "a2");
    EXPECT_DOUBLE_EQ(scheduled[1].fireTime, now + 300);
    EXPECT_EQ(scheduled[0].icon, NotificationIcon::Event);
}

TEST_F(NotificationFixture, CancelAndShift) {
    MobileNotificationManager *m = Start();
    m->RegisterNotification("gunUpgrade7", 600, "u", "u");
    m->RegisterNotification("baseInvest", 1000, "r", "r");
    // The shift brings the time forward: 1000 - 300 leaves 700 seconds from now.
    m->ShiftTimeOfRegisteredNotification("baseInvest", 300);
    auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_NEAR(scheduled[1].fireTime, now + 700, 1e-3);
    // 600 - 900 is 300 seconds ago, so nothing is scheduled. The entry itself stays in the
    // manager's list, as the last Ids check shows.
    m->ShiftTimeOfRegisteredNotification("gunUpgrade7", 900); // into the past: not scheduled again
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    // An id that is not in the list leaves the schedule unchanged.
    m->CancelNotification("missing");
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    m->CancelNotification("baseInvest");
    EXPECT_EQ(Ids(m), (std::vector<std::string>{"gunUpgrade7"}));
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(NotificationFixture, DueNotificationsAreHandedOutOnce) {
    MobileNotificationManager *m = Start();
    m->RegisterNotification("a", 10, "A", "a");
    m->RegisterNotification("b", 20, "B", "b");
    std::vector<std::string> shown;
    LocalNotifications::SetDueCallback([&](const ScheduledNotification &n) { shown.push_back(n.title); });
    // At 15 seconds only A, due at 10, is handed out, and the second Poll must not repeat it.
    now += 15;
    LocalNotifications::Poll();
    LocalNotifications::Poll();
    EXPECT_EQ(shown, (std::vector<std::string>{"A"}));
    now += 10;
    // At 25 seconds B is due too. TakeDue returns it directly, and the size of 1 shows that A is
    // not handed out again.
    EXPECT_EQ(LocalNotifications::TakeDue().size(), 1u);
}

TEST(NotificationTicks, StoredTimesThatAreNoNumbersAreDropped) {
    EngineContext engine;
    PlayerPrefs::SetInt("notifications_v2_Amount", 2);
    // "12x" begins with digits but is not a number as a whole, so entry 0 is dropped. Entry 1 lies
    // ahead of now and is loaded although no title or message was stored for it. The settings are
    // written before the component exists because it reads them when it starts.
    PlayerPrefs::SetString("notifications_v2_time_0", "12x");
    PlayerPrefs::SetString("notifications_v2_time_1",
                           std::to_string(MobileNotificationManager::NowTicks() + 1000000000LL));
    PlayerPrefs::SetString("notifications_v2_uniqueID_1", "kept");
    auto *m = GameObject::Create("N")->AddComponent<MobileNotificationManager>();
    ASSERT_EQ(m->localNotifications.size(), 1u);
    EXPECT_EQ(m->localNotifications[0].uniqueID, "kept");
}

struct AnalyticsFixture : ::testing::Test {
    AnalyticsFixture() {
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
    }
    ~AnalyticsFixture() override {
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
    }
    // Each call gives a new manager with fresh flag fields, so only the settings file can tell it
    // what was sent earlier. The recorder is not cleared here, which lets a test count events
    // across several starts.
    AnalyticsManager *Start() {
        Engine::Reset();
        PlayerPrefs::SetFilePath((engine.dir / "settings.json").string());
        Application::SetPersistentDataPath(engine.dir.string());
        GameObject *object = GameObject::Create("Analytics");
        object->AddComponent<EngineAnalyticsHelper>();
        object->AddComponent<SocialEventsHelper>();
        AnalyticsManager *manager = object->AddComponent<AnalyticsManager>();
        // One frame lets the components start and send their start-up events.
        Engine::RunFrames(1);
        return manager;
    }
    EngineContext engine;
};

TEST_F(AnalyticsFixture, MilestonesAreSentOnceAcrossRestarts) {
    // Each row ties together the manager's flag field, the setting that stores it, the method that
    // sends and the name of the recorded event. SendOnce takes the first three.
    struct Milestone {
        bool AnalyticsManager::*flag;
        const char *setting;
        void (AnalyticsManager::*send)();
        const char *event;
    } milestones[] = {
        {&AnalyticsManager::ready_FirstWin, "ready_FirstWin", &AnalyticsManager::FirstWin, "FirstWin"},
        {&AnalyticsManager::ready_TutorialComplete, "ready_TutorialComplete", &AnalyticsManager::TutorialComplete,
         "TutorialComplete"},
    };
    for (const Milestone &m : milestones) {
        for (int start = 0; start < 2; ++start) {
            AnalyticsManager *manager = Start();
            // Two calls in each of two starts make four attempts. The second call is stopped
            // within the same run, the later start by the stored setting.
            manager->SendOnce(manager->*m.flag, m.setting, m.send);
            manager->SendOnce(manager->*m.flag, m.setting, m.send);
        }
        size_t engineEvents = 0;
        // An event is recorded once for each sink it reaches, so only the engine's records are
        // counted.
        for (const RecordedEvent &e : AnalyticsRecorder::EventsNamed(m.event))
            engineEvents += e.sink == "engine";
        EXPECT_EQ(engineEvents, 1u) << m.event;
    }
    // Any non-zero setting counts as sent.
    PlayerPrefs::SetInt("ready_FirstLoss", 7);
    // Start resets the engine and reads the file again, so the value has to be written out first.
    PlayerPrefs::Save();
    AnalyticsManager *manager = Start();
    manager->SendOnce(manager->ready_FirstLoss, "ready_FirstLoss", &AnalyticsManager::FirstLoss);
    EXPECT_TRUE(AnalyticsRecorder::EventsNamed("FirstLoss").empty());
}

TEST_F(AnalyticsFixture, EventsReachBothSinksAndTheFile) {
    AnalyticsManager *manager = Start();
    // One start gives two records, one for each sink.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("EnterInApplication").size(), 2u);
    EXPECT_GE(SocialSdk::Activations(), 1);
    manager->BuyItemInPremiumStore("Golds100");
    manager->Battle_CountOfKills("1x1", 3);
    auto purchase = AnalyticsRecorder::EventsNamed("standard:Purchase");
    // The purchase is recorded once under its standard name, unlike the kill count below, which
    // has a record in both sinks.
    ASSERT_EQ(purchase.size(), 1u);
    EXPECT_EQ(purchase[0].valueToSum, 1.0);
    EXPECT_EQ(purchase[0].parameters["ItemName"], "Golds100");
    auto kills = AnalyticsRecorder::EventsNamed("Battle_CountOfKills");
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[0].parameters["count"], 3); // the engine takes the integer
    // The file holds one JSON object per line for each recorded event, so the line count must
    // match the recorder's. Parsing without exceptions turns a broken line into a value that is no
    // object, which fails the check instead of ending the test.
    int lines = 0;
    std::ifstream file(AnalyticsRecorder::FilePath());
    for (std::string line; std::getline(file, line); ++lines)
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object());
    EXPECT_EQ(lines, static_cast<int>(AnalyticsRecorder::Events().size()));
}
} // namespace
