/*
 * Sets up a whole game session for the account tests and puts the shared statics back afterwards.
 * The constructor clears what an earlier test left, connects a backend service with its in-process
 * client, and registers the scenes. Boot then loads "loading", whose factory creates the services
 * and the login component, and the chain moves on through scene loads from there. A scene listener
 * counts those loads for Loads.
 */
#include "AccountHarness.h"
#include "game/scenes/BattleScenes.h"
#include "relay/Relay.h"

#include <map>

#include "analytics/AnalyticsRecorder.h"
#include "analytics/SocialSdk.h"
#include "backend/Backend.h"
#include "game/account/InitializationPlayer.h"
#include "game/battle/flow/TutorialNetworkManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/scenes/InterfaceMenuScene.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/EngineAnalyticsHelper.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/SocialEventsHelper.h"
#include "notifications/LocalNotifications.h"

namespace {
// One map serves every harness in the process. The constructor clears it, so two harnesses alive
// together would mix their counts.
std::map<std::string, int> loads;

class BootStandIn : public Component {
public:
    // The scene factory assigns this right after AddComponent, which works because Start runs
    // later than that.
    bool startLogin = true;
    void Start() override {
        if (startLogin)
            FindObjectOfType<InitializationPlayer>()->StartInit();
    }
};

class TutorialStub : public Component {
public:
    void Start() override {
        // With FirstTime at 0 the next pass through "loading" goes on to the login instead of
        // coming back here. Tests that want no tutorial store the same value before Boot.
        PlayerPrefs::SetInt("FirstTime", 0);
        Relay::Client().Disconnect();
        SceneManager::LoadScene("loading");
    }
};
} // namespace

// Members are constructed before this body runs, so the engine, the store, the clock and the
// ledger already exist when the resets and the service options use them.
AccountHarness::AccountHarness(const std::string &deviceId) {
    StaticVariables::ResetToInitialValues();
    SaveManager::globals = GlobalsVar{};
    AnalyticsRecorder::Clear();
    SocialSdk::Reset();
    LocalNotifications::Reset();
    // The lambda keeps clock.now itself and reads it at each call, so moving the test clock also
    // moves the time that notifications see.
    LocalNotifications::SetClock([now = clock.now] { return static_cast<double>(now->load()); });
    SystemInfo::SetDeviceUniqueIdentifier(deviceId);
    loads.clear();

    BackendServiceOptions options;
    options.databasePath = store.Path();
    options.seedDirectory = SeedDirectory();
    options.clock = clock.Function();
    options.battleLedger = ledger;
    AdServiceOptions adOptions;
    adOptions.clock = [] { return Time::realtimeSinceStartup; };
    ads = std::make_shared<AdService>(adOptions);
    options.adService = ads;
    service = std::make_shared<BackendService>(options);
    client = std::make_shared<InProcessBackendClient>(service);
    Backend::SetClient(client);

    // The factory reads the flag through this pointer when the scene loads, so a test may change
    // startLogin after construction as long as it does so before Boot. The pointer is good only
    // while the harness lives.
    bool *start = &startLogin;
    SceneManager::RegisterScene("loading", [start] {
        // GameCloudPreference answers for the whole group: while its instance is set, a reload of
        // "loading" creates none of these services again.
        if (!GameCloudPreference::instance) {
            GameObject *services = GameObject::Create("Services");
            services->AddComponent<GameCloudPreference>()->clientVersion = 1.0f;
            services->AddComponent<StableConnectionSecure>();
            GameObject *analytics = GameObject::Create("Analytics");
            analytics->AddComponent<EngineAnalyticsHelper>();
            analytics->AddComponent<SocialEventsHelper>();
            analytics->AddComponent<AnalyticsManager>();
            GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
        }
        GameObject *boot = GameObject::Create("Boot");
        InitializationPlayer *login = boot->AddComponent<InitializationPlayer>();
        login->bannedMSG = GameObject::Create("banned");
        // The ban notice starts hidden and loadAnim starts visible. The ban test finds both by
        // name and expects the opposite state, so the names matter.
        login->bannedMSG->SetActive(false);
        login->loadAnim = GameObject::Create("loadAnim");
        login->updateMSG = GameObject::Create("updateMSG");
        login->updateMSG->SetActive(false);
        boot->AddComponent<BootStandIn>()->startLogin = *start;
        boot->AddComponent<TutorialNetworkManager>();
    });
    SceneManager::RegisterScene("tutorial", [] { GameObject::Create("Tutorial")->AddComponent<TutorialStub>(); });
    RegisterAccountScenes();
    InstallRelaySceneLoading(Relay::Client());
    listener = SceneManager::AddSceneLoadedListener([](const std::string &name) { ++loads[name]; });
}

AccountHarness::~AccountHarness() {
    SceneManager::RemoveSceneLoadedListener(listener);
    RestoreGameState();
}

// Static, so the boot scenario can use it without building a harness. The engine is reset first,
// while the backend client and the profile are still in place.
void AccountHarness::RestoreGameState() {
    Engine::Reset();
    Backend::SetClient(nullptr);
    StaticVariables::ResetToInitialValues();
    SaveManager::globals = GlobalsVar{};
    AnalyticsRecorder::Clear();
    SocialSdk::Reset();
    LocalNotifications::Reset();
    SystemInfo::Reset();
}

void AccountHarness::Boot() {
    Engine::Boot("loading");
}

// Looks the component up at each call, because every load of "loading" makes a new one. The result
// can be null between loads, so polling conditions test it first.
InitializationPlayer *AccountHarness::Login() const {
    return FindObjectOfType<InitializationPlayer>();
}

std::string AccountHarness::Scene() const {
    return SceneManager::ActiveSceneName();
}

int AccountHarness::Loads(const std::string &scene) const {
    auto found = loads.find(scene);
    // A scene that was never loaded counts as 0, and asking for it adds no entry.
    return found == loads.end() ? 0 : found->second;
}
