/*
 * Simulates a rewarded-video network with a single slot that goes from Idle to Loading, Loaded,
 * Showing and back to Idle. Cache starts a load, Show asks the backend for an ad view and Play
 * times the video and reports its end. All of it shares the one NetworkState returned by S().
 * Delayed steps run through Later and reach the listener through Notify; a Reset makes those still
 * waiting do nothing.
 */
#include "ads/RewardedVideoNetwork.h"

#include <functional>

#include "ads/RewardedVideoListener.h"
#include "ads/SimulatedVideoScreen.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"

namespace {
// Everything the network remembers is held here, so that Reset can restore the defaults by
// assigning a fresh object.
struct NetworkState {
    bool initialized = false;
    bool consent = false;
    bool locationCheckDisabled = false;
    // When true, a load starts after initialisation and again after each video.
    bool autoCache = true;
    RewardedVideoListener *listener = nullptr;
    // Tells whether the listener's owner is still alive; Notify asks it before using the raw
    // pointer.
    LifeGuard listenerGuard;
    RewardedVideoNetwork::State state = RewardedVideoNetwork::State::Idle;
    SimulatedAdBehaviour behaviour;
    // Counts the Cache calls made while Idle, including those before initialisation; calls in
    // other states are not counted.
    int loadRequests = 0;
    int shows = 0;
    // The screen of the video playing, in a window.
    Ref<GameObject> screen;
    // Bumped by Reset, so that notifications still queued from before are dropped.
    int generation = 0;
};

NetworkState &S() {
    static NetworkState state;
    // A static initialiser runs once, so the reset hook is registered on first use and not at each
    // call.
    static const bool hooked = [] {
        Engine::AddResetHook([] { RewardedVideoNetwork::Reset(); });
        return true;
    }();
    (void)hooked;
    return state;
}

// Runs `step` later on the game thread, unless the network has been reset meanwhile.
void Later(double delaySeconds, std::function<void()> step) {
    // Taken when the step is posted and compared when it runs: a step posted at generation 4 is
    // skipped once Reset has made it 5.
    int generation = S().generation;
    MainThreadQueue::Post(
        [generation, step = std::move(step)] {
            if (S().generation == generation)
                step();
        },
        {}, delaySeconds);
}

// The listener is looked up at the moment of the call, so a step posted earlier reaches whichever
// listener is set by then, or nobody.
void Notify(const std::function<void(RewardedVideoListener &)> &call) {
    NetworkState &s = S();
    if (s.listener && s.listenerGuard.Alive())
        call(*s.listener);
}
} // namespace

void RewardedVideoNetwork::DisableLocationPermissionCheck() {
    S().locationCheckDisabled = true;
}

void RewardedVideoNetwork::SetAutoCache(bool autoCache) {
    S().autoCache = autoCache;
}

// Accepts exactly 48 characters from 0-9 and a-f; an uppercase digit makes the key invalid.
bool RewardedVideoNetwork::IsValidAppKey(const std::string &appKey) {
    if (appKey.size() != 48)
        return false;
    for (char c : appKey)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool RewardedVideoNetwork::Initialize(const std::string &appKey, int adTypes, bool consent) {
    NetworkState &s = S();
    if (!IsValidAppKey(appKey)) {
        Log::Error("Ad network: the application key must be 48 lowercase hexadecimal characters; ads stay off");
        return false;
    }
    // adTypes is a bit mask: further bits are ignored as long as the RewardedVideo bit is set.
    if (!(adTypes & RewardedVideo)) {
        Log::Error("Ad network: only rewarded videos are served; ads stay off");
        return false;
    }
    s.initialized = true;
    s.consent = consent;
    Log::Info("Ad network initialised for rewarded videos");
    if (s.autoCache)
        Cache();
    return true;
}

void RewardedVideoNetwork::SetRewardedVideoListener(RewardedVideoListener *listener, LifeGuard guard) {
    S().listener = listener;
    S().listenerGuard = std::move(guard);
}

void RewardedVideoNetwork::Cache() {
    NetworkState &s = S();
    // One video at a time: a request while one is loading, loaded or showing is ignored without a
    // notification.
    if (s.state != State::Idle)
        return;
    ++s.loadRequests;
    if (!s.initialized) {
        Log::Warning("Ad network: a load was asked before initialisation");
        // The failure is queued, so the listener is not called from inside Cache. The state stays
        // Idle, which leaves a later request possible.
        Later(0.0, [] { Notify([](RewardedVideoListener &l) { l.OnRewardedVideoFailedToLoad(); }); });
        return;
    }
    s.state = State::Loading;
    Later(s.behaviour.loadSeconds, [] {
        NetworkState &now = S();
        // The fill setting is read when the load ends, so a SetBehaviour during loading still
        // decides the outcome; the loading time was fixed at the start.
        if (now.behaviour.fill) {
            now.state = State::Loaded;
            Notify([](RewardedVideoListener &l) { l.OnRewardedVideoLoaded(false); });
        } else {
            // A failed load is not repeated here, even with autoCache on; somebody has to call
            // Cache again.
            now.state = State::Idle;
            Notify([](RewardedVideoListener &l) { l.OnRewardedVideoFailedToLoad(); });
        }
    });
}

bool RewardedVideoNetwork::IsLoaded() {
    return S().state == State::Loaded;
}

namespace {
// Plays the video of an opened view (or of none, when the ad service could not be reached) for its length,
// then reports its end to the service before the listener hears of it, so that a reward the listener's
// owner asks for next finds the completion already recorded.
void Play(const std::string &viewId, double seconds) {
    NetworkState &s = S();
    if (!Application::isHeadless)
        s.screen = SimulatedVideoScreen::Open(static_cast<float>(seconds));
    Later(0.0, [] { Notify([](RewardedVideoListener &l) { l.OnRewardedVideoShown(); }); });
    Later(seconds, [viewId] {
        NetworkState &now = S();
        // Idle is set before the listener is told, so that it can already ask for the next video
        // from its callback.
        now.state = RewardedVideoNetwork::State::Idle;
        if (now.screen)
            Object::Destroy(now.screen.get());
        bool finished = now.behaviour.watchToEnd;
        if (!viewId.empty())
            Backend::Client().FinishAdView(viewId, finished, {}, [viewId](const BackendError &e) {
                Log::Warning("Ad network: the end of view " + viewId + " was not recorded: " + e.message);
            });
        // A video watched to its end gives Finished and then Closed(true); a broken-off one gives
        // only Closed(false).
        if (finished) {
            // Copies, so the listener's arguments stay the same even if its callback changes the
            // behaviour or resets the network.
            double amount = now.behaviour.rewardAmount;
            std::string name = now.behaviour.rewardName;
            Notify([&](RewardedVideoListener &l) { l.OnRewardedVideoFinished(amount, name); });
        }
        Notify([finished](RewardedVideoListener &l) { l.OnRewardedVideoClosed(finished); });
        // If the listener has already started a load, the state is no longer Idle and this call
        // does nothing.
        if (now.autoCache)
            RewardedVideoNetwork::Cache();
    });
}
} // namespace

// Returns false only when no video is loaded. True means that the request was taken, not that the
// video is playing: for a logged-in player it starts once the backend has answered.
bool RewardedVideoNetwork::Show(const std::string &placement) {
    NetworkState &s = S();
    if (s.state != State::Loaded)
        return false;
    // Set before the backend is asked, so that a second Show during the wait is refused.
    s.state = State::Showing;
    ++s.shows;
    if (!Backend::Client().IsLoggedIn()) {
        // Nobody to open a view for: the video plays, but no reward it leads to can be verified.
        Play("", s.behaviour.videoSeconds);
        return true;
    }
    // The backend's answers do not pass through Later, so both callbacks compare the generation
    // themselves; without this an answer from before a Reset would start a video in the new state.
    int generation = s.generation;
    Backend::Client().OpenAdView(
        placement,
        [generation](const AdView &view) {
            if (S().generation == generation)
                Play(view.viewId, view.seconds);
        },
        [generation, placement](const BackendError &e) {
            Log::Warning("Ad network: no view of \"" + placement + "\" was opened: " + e.message);
            // The video plays even when no view was opened, with the simulated length and an empty
            // id. Play is also what brings the state back from Showing to Idle.
            if (S().generation == generation)
                Play("", S().behaviour.videoSeconds);
        });
    return true;
}

bool RewardedVideoNetwork::IsInitialized() {
    return S().initialized;
}

bool RewardedVideoNetwork::Consent() {
    return S().consent;
}

bool RewardedVideoNetwork::LocationCheckDisabled() {
    return S().locationCheckDisabled;
}

bool RewardedVideoNetwork::AutoCache() {
    return S().autoCache;
}

RewardedVideoNetwork::State RewardedVideoNetwork::CurrentState() {
    return S().state;
}

int RewardedVideoNetwork::LoadRequests() {
    return S().loadRequests;
}

int RewardedVideoNetwork::Shows() {
    return S().shows;
}

void RewardedVideoNetwork::SetBehaviour(const SimulatedAdBehaviour &behaviour) {
    S().behaviour = behaviour;
}

SimulatedAdBehaviour RewardedVideoNetwork::Behaviour() {
    return S().behaviour;
}

// The generation is carried over the assignment and raised by one. A fresh NetworkState would
// start at 0 again, and steps posted at generation 0 would still match after the reset.
void RewardedVideoNetwork::Reset() {
    NetworkState &s = S();
    int generation = s.generation + 1;
    s = NetworkState{};
    s.generation = generation;
}
