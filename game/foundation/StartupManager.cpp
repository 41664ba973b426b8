/*
 * Decides at start-up whether the game may go on. Start() launches the Boot() coroutine, which
 * either ends at the warning screen or waits for LocalizationManager and then starts the login
 * chain. The last three methods only open a link or quit.
 */
#include "game/foundation/StartupManager.h"

#include "engine/Engine.h"
#include "game/account/InitializationPlayer.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/Text.h"

void StartupManager::Start() {
    StartRoutine(Boot());
}

float StartupManager::AspectScreen() const {
    Camera *camera = Camera::main();
    return camera ? camera->aspect() : static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
}

void StartupManager::UiVarificationWarningScreen() {
    if (windowWarningScreen)
        windowWarningScreen->SetActive(true);
    if (particle)
        particle->SetActive(false);
    if (title && LocalizationManager::instance)
        title->text = LocalizationManager::instance->GetLocalizedValue("screenWarning");
}

Routine StartupManager::Boot() {
    float aspect = AspectScreen();
    Log::Info("Screen aspect: " + std::to_string(aspect));
    // Width over height: 1080 x 1920 gives 0.5625 and goes on, 1536 x 2048 gives 0.75 and ends
    // here, before any login.
    if (aspect >= MaxAspect) {
        UiVarificationWarningScreen();
        co_return;
    }
    // Looks up the instance at each poll, so the manager may also appear later.
    auto ready = [] { return LocalizationManager::instance && LocalizationManager::instance->GetIsReady(); };
    if (!ready())
        co_await WaitUntil{ready};
    if (auto *init = FindObjectOfType<InitializationPlayer>())
        init->StartInit();
    else
        Log::Error("The boot scene has no login chain");
}

void StartupManager::ContactSupport() {
    Application::OpenURL(supportUrl);
}

void StartupManager::GoToMarket() {
    Application::OpenURL(storeUrl);
}

void StartupManager::ExitApp() {
    Application::Quit();
}
