/*
 * Follows a rewarded video from the request through playback to its reward, using a simulated
 * video network and a scripted backend that records requests. AdsManager mutes the sound and
 * remembers placement and gun; the finish reported through AdNetworkHelper sets a flag, and a
 * later frame grants the reward. For a speed-up that means a server function call, and on success
 * an earlier reminder and a message window. Time advances only when a test runs the engine, so the
 * waits are chosen against the load, play and reload times.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedBackend.h"
#include "ads/RewardedVideoNetwork.h"
#include "analytics/AnalyticsRecorder.h"
#include "analytics/SocialSdk.h"
#include "audio/AudioListener.h"
#include "backend/Backend.h"
#include "engine/EngineContext.h"
#include "engine/Log.h"
#include "game/armoury/GunCreateManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/EditMenu.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EngineAnalyticsHelper.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/SocialEventsHelper.h"
#include "notifications/LocalNotifications.h"

namespace {
const std::string Key = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The boot scene's services and the menu's overlay and notification window, with a video network that
// loads in 0.5 s and plays 3 s, and a backend that answers at once.
struct AdsFixture : ::testing::Test {
    AdsFixture() {
        // These recorders and settings are static and outlive a test, so they are reset here and
        // again in the destructor.
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
        LocalNotifications::Reset();
        // A fixed clock lets fire times be compared exactly.
        LocalNotifications::SetClock([] { return 1700000000.0; });
        SaveManager::globals = GlobalsVar{};
        AudioListener::volume = 1;
        // Installed before any component is created, so that none of them starts up without the
        // scripted client.
        Backend::SetClient(backend);

        GameObject *services = GameObject::Create("Services");
        // These 300 seconds are what one video is worth: they appear as NewTime in the function
        // calls and as the shift of the reminders.
        services->AddComponent<GameCloudPreference>()->timeRewardByWatchVideo = 300;
        watchdog = services->AddComponent<StableConnectionSecure>();
        GameObject *analytics = GameObject::Create("Analytics");
        analytics->AddComponent<EngineAnalyticsHelper>();
        analytics->AddComponent<SocialEventsHelper>();
        analytics->AddComponent<AnalyticsManager>();
        notifications = GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();

        GameObject *menu = GameObject::Create("Menu");
        edit = menu->AddComponent<EditMenu>();
        edit->blankWindow = GameObject::Create("blank");
        edit->WinNotif = GameObject::Create("WinNotif");
        // Starts hidden, so a test that finds it active knows the reward opened it.
        edit->WinNotif->SetActive(false);
        for (int i = 0; i < 7; ++i)
            edit->chieldWin.push_back(GameObject::Create("message " + std::to_string(i), edit->WinNotif->transform()));
        menu->AddComponent<GunCreateManager>()->EditMenuCS = edit;

        GameObject *adsObject = GameObject::Create("Ads");
        helper = adsObject->AddComponent<AdNetworkHelper>();
        // The helper needs its key before the two frames below run the start-up.
        helper->appID = Key;
        ads = adsObject->AddComponent<AdsManager>();
        Engine::RunFrames(2);
        RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, true, 1.0, "coins"});
    }
    ~AdsFixture() override {
        // The engine is reset while the scripted client is still installed; the statics are
        // cleared afterwards.
        Engine::Reset();
        Backend::SetClient(nullptr);
        AnalyticsRecorder::Clear();
        SocialSdk::Reset();
        LocalNotifications::Reset();
        SaveManager::globals = GlobalsVar{};
        AudioListener::volume = 1;
    }

    // Loads a video, shows it for the placement and lets it play to its end and the reward run.
    void Watch(const std::string &placement, const std::string &item) {
        ads->CacheRewardedVideo();
        // One second covers the 0.5 s load.
        Engine::RunFor(1.0f);
        // A failed assertion leaves only this helper, and the calling test carries on with its own
        // checks.
        ASSERT_TRUE(ads->IsLoaded());
        ads->ShowRewardedVideo(placement, item);
        // Covers the 3 s video and leaves half a second for the reward, which is less than the one
        // second until the next load begins.
        Engine::RunFor(3.5f);
    }
    // Keeps only the server function calls, so other requests do not disturb the counts.
    std::vector<ScriptedBackend::Request> Functions() const {
        std::vector<ScriptedBackend::Request> found;
        for (const auto &r : backend->requests)
            if (r.operation == "ExecuteFunction")
                found.push_back(r);
        return found;
    }
    double FireTime(const std::string &title) {
        for (const ScheduledNotification &n : LocalNotifications::Scheduled())
            if (n.title == title)
                return n.fireTime;
        // A negative time stands for a reminder that is not scheduled.
        return -1;
    }

    EngineContext engine;
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    StableConnectionSecure *watchdog = nullptr;
    MobileNotificationManager *notifications = nullptr;
    EditMenu *edit = nullptr;
    AdNetworkHelper *helper = nullptr;
    AdsManager *ads = nullptr;
};

TEST_F(AdsFixture, StartsTheNetworkWithoutConsentOrAutomaticLoading) {
    // The manager takes the helper that sits on its own object.
    EXPECT_EQ(ads->adNetwork.get(), helper);
    EXPECT_TRUE(RewardedVideoNetwork::IsInitialized());
    EXPECT_TRUE(RewardedVideoNetwork::LocationCheckDisabled());
    EXPECT_FALSE(RewardedVideoNetwork::AutoCache());
    EXPECT_FALSE(RewardedVideoNetwork::Consent());
    // With automatic loading off, nothing is requested until a video is cached explicitly.
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 0);
    EXPECT_EQ(ads->currentAdId, "none");
    EXPECT_EQ(ads->gunID, "none");
}

TEST_F(AdsFixture, TheShippedSettingHoldsAValidKey) {
    // Reads the setting from the game's real data directory, in contrast to the made-up key of the
    // fixture.
    Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
    EXPECT_TRUE(RewardedVideoNetwork::IsValidAppKey(AdNetworkHelper::AppKeySetting()));
}

TEST_F(AdsFixture, ALaterServiceObjectRemovesItself) {
    GameObject *copy = GameObject::Create("Ads copy");
    copy->AddComponent<AdsManager>();
    // The duplicate is gone after one frame, and the first manager keeps the instance.
    Engine::RunFrames(1);
    EXPECT_EQ(AdsManager::instance, ads);
    EXPECT_EQ(GameObject::Find("Ads copy"), nullptr);
}

TEST_F(AdsFixture, CachingLoadsOnlyWhenNoVideoIsLoaded) {
    ads->CacheRewardedVideo();
    Engine::RunFor(1.0f);
    // The first load has finished by now, so this call finds a video ready and must not ask for
    // another.
    ads->CacheRewardedVideo();
    Engine::RunFor(1.0f);
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 1);
    EXPECT_TRUE(ads->IsLoaded());
}

TEST_F(AdsFixture, AWatchedUpgradeSpeedUpShortensTheServerTimerAndTheReminder) {
    // Due 1000 s from the fixed clock; the reward takes off 300, which leaves the 700 checked
    // below.
    notifications->RegisterNotification("gunUpgradeG1", 1000, "upgrade", "m");
    ads->CacheRewardedVideo();
    Engine::RunFor(1.0f);
    ads->ShowRewardedVideo("ReduceUpgradeTime", "G1");
    // Showing a video mutes the game at once, before any frame runs.
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(ads->currentAdId, "ReduceUpgradeTime");
    Engine::RunFor(3.5f);

    auto calls = Functions();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body["name"], "ReduceUpgradeTime");
    EXPECT_EQ(calls[0].body["arguments"],
              (nlohmann::json{{"InstanceItemID", "G1"}, {"GoldPrice", "0"}, {"NewTime", 300}}));
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_DOUBLE_EQ(FireTime("upgrade"), 1700000000.0 + 700);
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_TRUE(edit->WinNotif->activeSelf());
    EXPECT_TRUE(edit->chieldWin[0]->activeSelf());
    EXPECT_EQ(ads->gunID, "none");
    EXPECT_EQ(ads->currentAdId, "none");
    // A successful answer disarms the watchdog; the failure test further down expects it to stay
    // armed.
    EXPECT_FALSE(watchdog->isTimeOutListening);

    Engine::RunFor(1.1f); // the next video starts loading a second after the reward
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 2);
}

TEST_F(AdsFixture, EveryPlacementGrantsItsOwnRewardOnly) {
    struct Case {
        std::string placement, item, function;
    } cases[] = {{"ReduceInvestigateTime", "none", "ReduceInvestigateTime"},
                 {"ReduceUpgradeTime", "none", ""}, // no gun: nothing is sent
                 {"OpenPen_1", "none", ""},
                 {"GetX4Reward", "none", ""},
                 {"SomethingElse", "G1", ""}};
    for (const Case &c : cases) {
        // All cases share one backend, so earlier requests are dropped before each count.
        backend->requests.clear();
        Watch(c.placement, c.item);
        auto calls = Functions();
        if (c.function.empty()) {
            EXPECT_TRUE(calls.empty()) << c.placement;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.placement;
        EXPECT_EQ(calls[0].body["name"], c.function);
        // The research call names no gun, so InstanceItemID is missing from its arguments.
        EXPECT_EQ(calls[0].body["arguments"], (nlohmann::json{{"GoldPrice", "0"}, {"NewTime", 300}}));
        EXPECT_EQ(ads->currentAdId, "none");
    }
}

TEST_F(AdsFixture, AResearchSpeedUpMovesTheResearchReminder) {
    // Due in 200 s and moved by 300, it would fire 100 s ago. The system schedule is therefore
    // empty while the manager still keeps its own entry.
    notifications->RegisterNotification("baseInvest", 200, "research", "m");
    Watch("ReduceInvestigateTime", "none");
    EXPECT_TRUE(LocalNotifications::Scheduled().empty()); // moved into the past: not scheduled again
    ASSERT_EQ(notifications->localNotifications.size(), 1u);
    EXPECT_FALSE(watchdog->isTimeOutListening);
    EXPECT_FALSE(edit->blankWindow->activeSelf());
}

TEST_F(AdsFixture, TwoFinishesBeforeAFrameGrantOneRewardAFrameLater) {
    ads->ShowRewardedVideo("ReduceInvestigateTime", "none"); // nothing loaded: the event still goes out
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("WatchRewardedVideo").size(), 2u); // engine and social
    // Each finish only raises a flag. Nothing is sent until a frame runs, and by then two finishes
    // have become one reward.
    helper->SetReward();
    helper->SetReward();
    EXPECT_TRUE(Functions().empty());
    Engine::RunFrames(3);
    EXPECT_EQ(Functions().size(), 1u);
    EXPECT_FALSE(ads->watchedRewarded);
}

TEST_F(AdsFixture, AFinishedVideoRestoresFullVolumeEvenWithTheSoundOff) {
    // Playing to the end sets the volume to 1 whatever the setting says; only the early close and
    // the failed show follow the player's choice.
    SaveManager::globals.SOUND = false;
    Watch("OpenPen_1", "none");
    EXPECT_EQ(AudioListener::volume, 1.0f);
}

// A skipped video grants nothing; the sound comes back as the player's setting has it, not silent for good.
TEST_F(AdsFixture, AVideoClosedEarlyGrantsNothingAndRestoresTheSoundAsSet) {
    // The fourth value set to false makes the video close before its end, so no finish is
    // reported.
    RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, false, 1.0, "coins"});
    for (bool sound : {true, false}) {
        SaveManager::globals.SOUND = sound;
        Watch("ReduceInvestigateTime", "none");
        EXPECT_TRUE(Functions().empty());
        EXPECT_EQ(AudioListener::volume, sound ? 1.0f : 0.0f) << sound;
        // The placement is put back to "none" by the reward, which did not run here.
        EXPECT_EQ(ads->currentAdId, "ReduceInvestigateTime");
        ads->CacheRewardedVideo();
        Engine::RunFor(1.0f);
    }
}

// A show that finds no video loaded: the sound as set, at once.
TEST_F(AdsFixture, AFailedShowRestoresTheSoundAsSet) {
    for (bool sound : {true, false}) {
        SaveManager::globals.SOUND = sound;
        // The case depends on an empty network: with a video loaded the sound would stay off
        // during playback.
        ASSERT_FALSE(ads->IsLoaded());
        ads->ShowRewardedVideo("OpenPen_1", "none");
        // Checked without running a frame, since the failed show has to restore the sound within
        // the call.
        EXPECT_EQ(AudioListener::volume, sound ? 1.0f : 0.0f) << sound;
    }
}

TEST_F(AdsFixture, EveryRequestIsReportedWithItsPlacement) {
    Watch("GetX4Reward", "none");
    std::vector<RecordedEvent> events = AnalyticsRecorder::EventsNamed("WatchRewardedVideo");
    // One event goes to each of the two sinks, the engine's first; the standard content view is
    // recorded beside them.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].sink, "engine");
    EXPECT_EQ(events[0].parameters, (nlohmann::json{{"RewardType", "GetX4Reward"}}));
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("standard:ContentView").size(), 1u);
}

TEST_F(AdsFixture, AFailedSpeedUpLogsHidesTheOverlayAndLeavesTheWatchdogArmed) {
    backend->fail = true;
    struct Case {
        std::string placement, item, log;
    } cases[] = {{"ReduceUpgradeTime", "G7", "Error On ReduceUpgradeTime for itemid: G7"},
                 {"ReduceInvestigateTime", "none", "Error On ReduceInvestigateTime"}};
    for (const Case &c : cases) {
        LogCapture log;
        // The previous case leaves the watchdog armed, so it is stopped first; finding it armed
        // afterwards is then the work of this case.
        watchdog->StopTimeOutListening();
        Watch(c.placement, c.item);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.log)) << c.placement;
        EXPECT_FALSE(edit->blankWindow->activeSelf());
        EXPECT_TRUE(watchdog->isTimeOutListening);
        // The gun is forgotten after a failure as well, so it cannot carry over into the next
        // video.
        EXPECT_EQ(ads->gunID, "none");
    }
}
} // namespace

namespace {
TEST_F(AdsFixture, AVideoEndingAfterItsServiceHasGoneReachesNobody) {
    ads->CacheRewardedVideo();
    Engine::RunFor(1.0f);
    ads->ShowRewardedVideo("GetX4Reward", "none");
    // The manager and its helper disappear in the middle of playback, and the network still has to
    // finish on its own.
    Object::Destroy(ads->gameObject());
    // Four seconds outlast the 3 s video, so its end falls after the destruction.
    Engine::RunFor(4.0f);
    EXPECT_EQ(AdsManager::instance, nullptr);
    EXPECT_EQ(AudioListener::volume, 0.0f); // nobody restored it
    EXPECT_EQ(RewardedVideoNetwork::CurrentState(), RewardedVideoNetwork::State::Idle);
}
} // namespace
