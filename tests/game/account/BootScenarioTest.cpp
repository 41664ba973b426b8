#include "game/scenes/BattleScenes.h"
#include "relay/Relay.h"
#include <gtest/gtest.h>

#include "AccountHarness.h"
#include "BackendTestSupport.h"
#include "analytics/AnalyticsRecorder.h"
#include "analytics/SocialSdk.h"
#include "backend/Backend.h"
#include "backend/InProcessBackendClient.h"
#include "engine/EngineContext.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LoadingUI.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/InterfaceMenuScene.h"
#include "game/services/MobileNotificationManager.h"
#include "notifications/LocalNotifications.h"
#include "ui/SpriteRegistry.h"

namespace {
class TutorialStub : public Component {
public:
    void Start() override {
        // Storing 0 lets the second "loading" pass go on to the menu, which is why the test counts
        // exactly one tutorial.
        PlayerPrefs::SetInt("FirstTime", 0);
        Relay::Client().Disconnect();
        SceneManager::LoadScene("loading");
    }
};

// The game's own start-up scenes on a new device, against the in-process backend.
TEST(BootScenario, NewDeviceGoesThroughTheTutorialToTheMenu) {
    EngineContext engine;
    // These statics outlive a single test in the same process, so values left by an earlier test
    // would make the device look less than new.
    StaticVariables::ResetToInitialValues();
    SaveManager::globals = GlobalsVar{};
    AnalyticsRecorder::Clear();
    SocialSdk::Reset();
    LocalNotifications::Reset();
    Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
    SystemInfo::SetDeviceUniqueIdentifier("scenario-device");
    PlayerPrefs::SetInt("result_gdpr", 1);

    TempStore store;
    // No clock, ledger or ad service is given, so the service runs on the defaults of its options,
    // unlike the one in AccountHarness.
    BackendServiceOptions options;
    options.databasePath = store.Path();
    options.seedDirectory = SeedDirectory();
    auto service = std::make_shared<BackendService>(options);
    auto client = std::make_shared<InProcessBackendClient>(service);
    Backend::SetClient(client);

    // The tutorial factory captures this local by reference, so that scene must not be loaded
    // after the test body has ended.
    int tutorials = 0;
    // The scenes and templates as the game registers them.
    RegisterFoundationScenes();
    RegisterAccountScenes();
    RegisterBattleScenes();
    RegisterBattleTemplates(Relay::Client());
    // The AssetManager appears with one of the scenes, so the filling waits for a scene load that
    // finds it. The check on pens leaves an already filled manager alone on later loads.
    int filling = SceneManager::AddSceneLoadedListener([](const std::string &) {
        if (AssetManager::instance && AssetManager::instance->pens.empty())
            FillBattleAssets(*AssetManager::instance);
    });
    SceneManager::RegisterScene("tutorial", [&] {
        ++tutorials;
        GameObject::Create("Tutorial")->AddComponent<TutorialStub>();
    });
    InstallRelaySceneLoading(Relay::Client());
    // As a fresh process: every picture is registered by the scenes that show it.
    SpriteRegistry::Clear();
    // Capturing begins before Boot, so the level check at the end covers the first scene as well.
    LogCapture log;
    Engine::Boot("loading");
    bool inMenu = Engine::RunUntil([] { return SceneManager::ActiveSceneName() == "interface menu"; }, 60.0f);

    // EXPECT rather than ASSERT: when the menu is not reached in time, the checks below still run
    // and show how far the start came.
    EXPECT_TRUE(inMenu);
    EXPECT_EQ(tutorials, 1);
    EXPECT_FALSE(client->PlayerId().empty());
    EXPECT_EQ(StaticVariables::PlayerName, client->PlayerId());
    EXPECT_EQ(StaticVariables::Level, 1);
    EXPECT_EQ(StaticVariables::nameItemBasaGun[0], "PaperGun");
    EXPECT_EQ(StaticVariables::UsedGun[0], "true");
    EXPECT_GT(StaticVariables::Price_BasaGun_PA[5], 0);
    EXPECT_FLOAT_EQ(StaticVariables::playerVersion, 1.0f);
    ASSERT_NE(GameCloudPreference::instance, nullptr);
    EXPECT_FALSE(GameCloudPreference::instance->levelProgressions.empty());
    ASSERT_NE(MobileNotificationManager::instance, nullptr);
    EXPECT_EQ(MobileNotificationManager::instance->localNotifications.size(), 3u);
    // One registration shows up twice, once from the engine sink and once from the social sink.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("PlayerRegistered").size(), 2u);
    // The menu's avatar pictures reach the asset registry once the menu runs.
    Engine::RunFrames(2);
    ASSERT_NE(AssetManager::instance, nullptr);
    EXPECT_FALSE(AssetManager::instance->avatarSprites.empty());
    // The whole start, the menu's first seconds included, has nothing to complain of.
    Engine::RunFor(3.0f);
    // Levels are compared by their order, so a line at Warning or above fails the test and its
    // message is printed.
    for (const LogLine &line : log.Lines())
        EXPECT_LT(line.level, LogLevel::Warning) << line.message;
    SceneManager::RemoveSceneLoadedListener(filling);

    AccountHarness::RestoreGameState();
    Application::Reset();
}
} // namespace
