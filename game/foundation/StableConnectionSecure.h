#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

class GameObject;

// Guards the menus' backend requests: armed before a request and disarmed by its success; without
// an answer in connectionTimeOut seconds it shows the no-connection overlay and reloads the whole
// game 3 s later. It also reloads when the application comes back after more than
// secureConnectionTime seconds away.
class StableConnectionSecure : public Component {
public:
    static inline StableConnectionSecure *instance = nullptr;

    // Seconds on awayClock; negative means not set.
    static constexpr double NotSet = -1.0;
    // The clock that times an absence. It keeps counting while the process is stopped or the machine sleeps,
    // when no frame runs, and no clock, time-zone or daylight-saving change moves it. Tests replace it.
    static double SecondsSinceBoot();
    static inline std::function<double()> awayClock = &StableConnectionSecure::SecondsSinceBoot;
    double exitTime = NotSet;
    double resumeTime = NotSet;
    float secureConnectionTime = 52.0f;
    float connectionTimeOut = 5.0f;
    bool readyToReloadGame = false;
    bool disconnectHappensOnReloadGame = false;
    // The persistent objects that the next pass through the start-up scenes builds afresh.
    std::vector<std::string> dontDestroyObjects;
    float timeOutTimer = 5.0f;
    bool isTimeOutListening = false;
    bool isReloadInvoked = false;

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    void StartTimeOutListening();
    void StopTimeOutListening();
    // The same on the live watchdog, for menu code that also runs in scenes without one.
    static void Arm();
    static void Disarm();
    void ReloadAllGame();
    void DestroyAllObjects();

    // The overlay's parts under the first canvas of the active scene; nullptr when the scene has none.
    static GameObject *FindOverlayPart(const std::string &path);
};
