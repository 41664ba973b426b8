#include <chrono>
#include <cstdio>
#include <thread>

#include "Autoplay.h"
#include "FirstRun.h"
#include "Options.h"
#include "Services.h"
#include "engine/Engine.h"
#include "game/foundation/AssetManager.h"
#include "game/scenes/BattleScenes.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/InterfaceMenuScene.h"
#include "relay/Relay.h"
#include "render/DesktopWindow.h"

namespace {
void RegisterScenes() {
    RegisterFoundationScenes();
    RegisterAccountScenes();
    RegisterBattleScenes();
    RegisterBattleTemplates(Relay::Client());
    InstallRelaySceneLoading(Relay::Client());
    // The asset registry is made by the boot scene (again after a full reload); it lists the battle's
    // maps and templates.
    SceneManager::AddSceneLoadedListener([](const std::string &) {
        static Ref<AssetManager> filled;
        if (AssetManager::instance && filled.get() != AssetManager::instance) {
            FillBattleAssets(*AssetManager::instance);
            filled = AssetManager::instance;
        }
    });
}

// Headless: the virtual clock. With a time scale it keeps to that many times real time; else, with a
// run length it goes as fast as it can, and without one it keeps to real time so that it does not spin
// a core.
void RunHeadless(const Options &options) {
    auto start = std::chrono::steady_clock::now();
    float pace = options.timeScale > 0.0f ? options.timeScale : options.seconds > 0.0f ? 0.0f : 1.0f;
    while (!Application::QuitRequested()) {
        Engine::Tick(Engine::frameLength);
        if (options.seconds > 0.0f && Time::unscaledTime >= options.seconds)
            break;
        if (pace > 0.0f)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(Time::unscaledTime / pace)));
    }
}
// With a window: real time, or a fixed frame length for a test run of a given length.
void RunWindowed(DesktopWindow &window, const Options &options) {
    if (options.seconds <= 0.0f) {
        window.Run();
        return;
    }
    while (Time::unscaledTime < options.seconds && window.RunFrame(Engine::frameLength)) {
    }
    if (!options.screenshot.empty() && !window.SaveScreenshot(options.screenshot))
        Log::Error("Could not save the screenshot " + options.screenshot);
}
} // namespace

int main(int argc, char **argv) {
    std::string error;
    auto options = Options::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tanks: %s\n%s", error.c_str(), Options::Usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", Options::Usage());
        return 0;
    }
    uint64_t seed = options->seed ? options->seed
                                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine::Reset(seed);
    if (!options->dataDir.empty())
        Application::SetPersistentDataPath(options->dataDir);
    if (!options->deviceId.empty())
        SystemInfo::SetDeviceUniqueIdentifier(options->deviceId);
    Application::isHeadless = true;

    bool servicesUp = false;
    if (options->server.empty()) {
        servicesUp = Services::StartEmbedded(Application::persistentDataPath());
    } else {
        auto colon = options->server.rfind(':');
        servicesUp = Services::ConnectTo(options->server.substr(0, colon), std::stoi(options->server.substr(colon + 1)),
                                         options->timeScale > 0.0f ? options->timeScale : 1.0f);
    }
    if (!servicesUp)
        return 1;

    RegisterScenes();
    DesktopWindow window;
    if (!options->headless && !window.Open(540, 960, "Tanks"))
        Log::Warning("No window could be opened; running headless");
    Engine::Boot("loading");
    if (!window.isOpen() || !options->consent.empty() || !options->autoplay.empty())
        FirstRun::Create(options->consent, !options->autoplay.empty());
    if (!options->autoplay.empty()) {
        Autoplay *autoplay = Autoplay::Create(options->autoplay);
        autoplay->menuSettleSeconds = options->autoplayDelay;
        autoplay->playerWaitSeconds = options->autoplayWait;
    }
    if (window.isOpen()) {
        RunWindowed(window, *options);
        window.Close();
    } else {
        RunHeadless(*options);
    }
    Engine::Shutdown();
    Services::Stop();
    return 0;
}
