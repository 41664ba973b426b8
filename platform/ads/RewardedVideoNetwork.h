#pragma once
#include <string>

#include "engine/LifeGuard.h"

class RewardedVideoListener;

// How the simulated network behaves: how long a load and a video take, whether a load finds a video and
// whether the viewer watches it to the end.
struct SimulatedAdBehaviour {
    double loadSeconds = 0.5;
    double videoSeconds = 3.0;
    bool fill = true;
    bool watchToEnd = true;
    double rewardAmount = 1.0;
    std::string rewardName = "reward";
};

// The rewarded-video ad network. A load finds a video after `loadSeconds`. A show opens a view of its
// placement with the ad service beside the backend (when logged in), plays the video for the length the
// service gives (`videoSeconds` when there is no view) and reports its end to the service, which records a
// completion that the backend's reward functions check; then the listener hears of it.
// The notifications reach the listener on the game thread through MainThreadQueue, and are dropped when
// the listener's guard has died. Game thread only.
class RewardedVideoNetwork {
public:
    enum AdType : int { RewardedVideo = 1 };
    enum class State { Idle, Loading, Loaded, Showing };

    static void DisableLocationPermissionCheck();
    static void SetAutoCache(bool autoCache);
    // Refuses (logged, false) a key that is not 48 lowercase hexadecimal characters; the network then
    // stays uninitialised and every load fails.
    static bool Initialize(const std::string &appKey, int adTypes, bool consent);
    static void SetRewardedVideoListener(RewardedVideoListener *listener, LifeGuard guard);
    // Starts a load unless one runs or a video is loaded or showing.
    static void Cache();
    static bool IsLoaded();
    // False when no video is loaded; nothing is reported then.
    static bool Show(const std::string &placement = "");

    static bool IsValidAppKey(const std::string &appKey);
    static bool IsInitialized();
    static bool Consent();
    static bool LocationCheckDisabled();
    static bool AutoCache();
    static State CurrentState();
    static int LoadRequests();
    static int Shows();

    static void SetBehaviour(const SimulatedAdBehaviour &behaviour);
    static SimulatedAdBehaviour Behaviour();
    // Forgets the set-up, the listener and anything in flight (also at every Engine::Reset).
    static void Reset();
};
