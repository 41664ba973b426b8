#include "game/scenes/FoundationScenes.h"

#include "engine/Engine.h"
#include "game/account/InitializationPlayer.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GDPR.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LoadingUI.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/LocalizedText.h"
#include "game/foundation/QuitOnEscapeOrBack.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StartupManager.h"
#include "game/foundation/UiStandIns.h"
#include "game/foundation/loading.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"

namespace {
void MainCamera() {
    GameObject *camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
}

Text *AddText(const std::string &name, Transform *parent, const std::string &key = "") {
    GameObject *go = GameObject::Create(name, parent);
    Text *text = go->AddComponent<Text>();
    if (!key.empty())
        go->AddComponent<LocalizedText>()->key = key;
    return text;
}

GameObject *Child(const std::string &name, Transform *parent, bool active = true) {
    GameObject *go = GameObject::Create(name, parent);
    go->SetActive(active);
    return go;
}

// The no-connection overlay that the watchdog shows, under the scene's canvas.
void NoConnectionOverlay(Transform *canvas) {
    GameObject *windows = Child("Windows over", canvas);
    GameObject *blank = Child("blank at boot", windows->transform(), false);
    Child("sputnic", blank->transform());
    GameObject *bad = Child("bad_sputnic", blank->transform(), false);
    GameObject *noConnection = Child("no connection", bad->transform());
    GameObject *bg = Child("bg", noConnection->transform());
    AddText("Text", bg->transform());
}

// The process-wide singletons; a later pass through the boot scene makes copies that destroy
// themselves.
void PersistentSingletons() {
    GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>()->clientVersion = 1.0f;
    auto *watchdog = GameObject::Create("StableConnectionSecure")->AddComponent<StableConnectionSecure>();
    // Rebuilt by the next boot after a full reload; the watchdog itself must stay to perform it.
    watchdog->dontDestroyObjects = {"GameCloudPreference", "AssetManager", "SoundManager"};
    GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    GameObject::Create("MobileNotificationManager")->AddComponent<MobileNotificationManager>();
}
} // namespace

void BuildLoadingScene() {
    MainCamera();
    GameObject::Create("loading")->AddComponent<loading>();
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

void BuildGdprScene() {
    MainCamera();
    GameObject *canvas = GameObject::Create("Canvas");
    Transform *root = canvas->transform();
    GameObject *mainPanel = Child("main panel", root);
    Text *mainText = AddText("main text", mainPanel->transform());
    GameObject *yesPanel = Child("yes panel", root, false);
    AddText("yes text", yesPanel->transform())->text = "Thank you! You will see personalised ads.";
    GameObject *noPanel = Child("no panel", root, false);
    AddText("no text", noPanel->transform())->text = "Thank you! You will see ads that are not personalised.";

    GDPR *gdpr = GameObject::Create("GDPR")->AddComponent<GDPR>();
    gdpr->mainPanel = mainPanel;
    gdpr->yesPanel = yesPanel;
    gdpr->noPanel = noPanel;
    gdpr->mainText = mainText;
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

void BuildBootScene() {
    MainCamera();
    PersistentSingletons();

    GameObject *canvas = GameObject::Create("Canvas");
    Transform *root = canvas->transform();
    AddText("title", root, "loading_title");
    GameObject *initWindow = Child("InitWindow", root, false);
    Text *status = AddText("state text", initWindow->transform());
    Slider *bar = Child("load bar", root)->AddComponent<Slider>();
    // One step per status line of the login chain, with room for its failure lines.
    bar->maxValue = 12.0f;
    Animator *finish = Child("finish animation", root)->AddComponent<Animator>();
    GameObject *particle = Child("particle", root);

    GameObject *warning = Child("warning screen", root, false);
    Text *warningTitle = AddText("title", warning->transform());
    AddText("support", warning->transform(), "screenWarning_support");
    AddText("store", warning->transform(), "screenWarning_market");
    AddText("exit", warning->transform(), "screenWarning_exit");
    NoConnectionOverlay(root);

    LoadingUI *ui = GameObject::Create("LoadingUI")->AddComponent<LoadingUI>();
    ui->InitWindow = initWindow;
    ui->stateInit_text = status;
    ui->loadBar = bar;
    ui->m_anim_finish_load = finish;

    StartupManager *startup = GameObject::Create("StartupManager")->AddComponent<StartupManager>();
    startup->windowWarningScreen = warning;
    startup->particle = particle;
    startup->title = warningTitle;

    GameObject::Create("InitializationPlayer")->AddComponent<InitializationPlayer>();
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

void RegisterFoundationScenes() {
    SceneManager::RegisterScene("loading", BuildLoadingScene);
    SceneManager::RegisterScene("GDPR", BuildGdprScene);
    SceneManager::RegisterScene(BootSceneName, BuildBootScene);
    SaveManager::RegisterStartupHook();
}
