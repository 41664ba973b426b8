/*
 * Restarts the game from its loading scene when the connection times out or the player was away
 * too long. The timeout is a countdown that StartTimeOutListening arms and Update runs down; the
 * absence is measured between focus events. Both lead through ReloadAllGame to DestroyAllObjects,
 * which raises a flag that Update acts on. StopTimeOutListening calls off a reload that the
 * countdown has scheduled but not yet carried out.
 */
#include "game/foundation/StableConnectionSecure.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "relay/Relay.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace {
constexpr const char *Overlay = "Windows over/blank at boot";
constexpr const char *GoodIcon = "Windows over/blank at boot/sputnic";
constexpr const char *BadIcon = "Windows over/blank at boot/bad_sputnic";
constexpr const char *OverlayText = "Windows over/blank at boot/bad_sputnic/no connection/bg/Text";

void SetActive(const char *path, bool value) {
    if (GameObject *part = StableConnectionSecure::FindOverlayPart(path))
        part->SetActive(value);
}
} // namespace

double StableConnectionSecure::SecondsSinceBoot() {
#ifdef CLOCK_BOOTTIME
    // This clock keeps counting while the device sleeps, which steady_clock on Linux does not, so
    // intervals taken from it include the sleep.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GameObject *StableConnectionSecure::FindOverlayPart(const std::string &path) {
    Canvas *canvas = FindObjectOfType<Canvas>();
    if (!canvas) {
        Log::Warning("The no-connection overlay part \"" + path + "\" has no canvas in this scene");
        return nullptr;
    }
    return canvas->FindChild(path);
}

void StableConnectionSecure::Awake() {
    // A duplicate that fails to claim the slot stops here and sets up no state.
    if (!ClaimPersistentInstance(instance, this))
        return;
    exitTime = resumeTime = NotSet;
    readyToReloadGame = disconnectHappensOnReloadGame = isTimeOutListening = isReloadInvoked = false;
    timeOutTimer = connectionTimeOut;
}

void StableConnectionSecure::OnDestroy() {
    ReleaseInstance(instance, this);
}

void StableConnectionSecure::StartTimeOutListening() {
    isTimeOutListening = true;
    // Arming again while the countdown runs starts it over in full.
    timeOutTimer = connectionTimeOut;
}

void StableConnectionSecure::StopTimeOutListening() {
    isTimeOutListening = false;
    SetActive(BadIcon, false);
    SetActive(GoodIcon, true);
    if (isReloadInvoked) {
        SetActive(Overlay, false);
        isReloadInvoked = false;
        // Drops the pending call, be it the 3 second wait for ReloadAllGame or the 1.5 second one
        // for DestroyAllObjects.
        CancelInvoke();
    }
}

void StableConnectionSecure::ReloadAllGame() {
    // Outside the menu the teardown waits another 1.5 seconds, so after a timeout it comes about
    // 4.5 seconds after the overlay appears.
    if (SceneManager::ActiveSceneName() == "interface menu")
        DestroyAllObjects();
    else
        Invoke("DestroyAllObjects", 1.5f, &StableConnectionSecure::DestroyAllObjects);
}

void StableConnectionSecure::DestroyAllObjects() {
    for (const std::string &objectName : dontDestroyObjects) {
        GameObject *target = GameObject::Find(objectName);
        // Without this test a list naming the watchdog's object would destroy the component whose
        // Update has to load the scene.
        if (target == gameObject()) {
            Log::Warning("The watchdog does not destroy its own object; it performs the reload");
            continue;
        }
        if (target)
            Object::Destroy(target);
    }
    readyToReloadGame = true;
}

void StableConnectionSecure::Update() {
    if (readyToReloadGame) {
        SceneManager::LoadScene("loading");
        RelayClient &relay = Relay::Client();
        // Read before disconnecting, so the flag records whether this reload itself ended a relay
        // connection.
        disconnectHappensOnReloadGame = relay.IsConnectedOrConnecting();
        if (disconnectHappensOnReloadGame)
            relay.Disconnect();
        // Clears the reload and listening flags together; a leftover isReloadInvoked would block
        // later countdowns at the check below.
        readyToReloadGame = isReloadInvoked = isTimeOutListening = false;
        return;
    }
    if (!isTimeOutListening || isReloadInvoked)
        return;
    timeOutTimer -= Time::deltaTime;
    if (timeOutTimer >= 0.0f)
        return;
    Log::Info("TimeOutConnection detected");
    // Listening ends before the reload is scheduled, so one timeout schedules one reload.
    isTimeOutListening = false;
    SetActive(Overlay, true);
    if (GameObject *label = FindOverlayPart(OverlayText))
        if (Text *text = label->GetComponent<Text>(); text && LocalizationManager::instance)
            text->text = LocalizationManager::instance->GetLocalizedValue("intestate_reconnect");
    SetActive(BadIcon, true);
    SetActive(GoodIcon, false);
    isReloadInvoked = true;
    Invoke("ReloadAllGame", 3.0f, &StableConnectionSecure::ReloadAllGame);
}

void StableConnectionSecure::OnApplicationFocus(bool focus) {
    if (!focus)
        exitTime = awayClock();
    else if (exitTime != NotSet)
        resumeTime = awayClock();
    // Both times are needed. Losing focus stores only the first, and gaining focus with no earlier
    // loss stores neither. Leaving at 100 and returning at 130 gives 30 seconds, which reloads
    // only if secureConnectionTime is lower.
    if (exitTime == NotSet || resumeTime == NotSet)
        return;
    double away = resumeTime - exitTime;
    Log::Info("Time away from the game: " + std::to_string(away) + " s");
    if (away > secureConnectionTime)
        ReloadAllGame();
    // Cleared after each measured absence, so the next one cannot be paired with an old time.
    exitTime = resumeTime = NotSet;
}

void StableConnectionSecure::Arm() {
    if (instance)
        instance->StartTimeOutListening();
}

void StableConnectionSecure::Disarm() {
    if (instance)
        instance->StopTimeOutListening();
}
