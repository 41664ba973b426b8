/*
 * Drives the game by advancing the shared Time values and then calling the World's passes in a
 * fixed order, with the hook lists run beside them. RunFrames, RunFor and RunUntil all advance
 * through Tick, so a headless run takes the same path as a single frame. Hooks and clocks are
 * static state shared by the whole process.
 */
#include "Engine.h"

#include <algorithm>

namespace {
struct Hook {
    int id;
    std::function<void()> fn;
};
std::vector<Hook> fixedHooks;
std::vector<Hook> lateHooks;
int nextHookId = 1;
std::vector<std::function<void()>> resetHooks;

// Walks a copy, so a hook may add or remove hooks: an added one waits for the next pass, a removed
// one still gets this pass. A std::exception is logged and the remaining hooks still run.
void RunHooks(std::vector<Hook> &hooks) {
    auto copy = hooks;
    for (auto &h : copy) {
        try {
            h.fn();
        } catch (const std::exception &e) {
            Log::Error(std::string("An engine hook failed: ") + e.what());
        }
    }
}
} // namespace

void Engine::Boot(const std::string &firstScene) {
    World::Get().LoadSceneNow(firstScene);
}

void Engine::Tick(float frameSeconds) {
    World &w = World::Get();
    if (frameSeconds < 0.0f)
        frameSeconds = 0.0f;
    Time::unscaledDeltaTime = frameSeconds;
    // Only the scaled clock is capped, so a long stall can't demand a flood of fixed steps.
    Time::deltaTime = std::min(frameSeconds, Time::maximumDeltaTime) * Time::timeScale;
    Time::unscaledTime += frameSeconds;
    Time::realtimeSinceStartup += frameSeconds;
    Time::time += Time::deltaTime;
    ++Time::frameCount;
    Input::NewFrame();

    MainThreadQueue::Dispatch(Time::realtimeSinceStartup);
    w.StartPass();

    float frameTime = Time::time;
    float frameDelta = Time::deltaTime;
    // From zero at time scale 1, with 1/60 s frames and 0.02 s steps, the first frame runs no step
    // and the next five run one each. The tolerance keeps float rounding from delaying the step
    // due at 0.1 s.
    while (Time::fixedTime + Time::fixedDeltaTime <= frameTime + 1e-6f) {
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::time = Time::fixedTime;
        Time::deltaTime = Time::fixedDeltaTime;
        w.FixedUpdatePass();
        RunHooks(fixedHooks);
        Time::inFixedTimeStep = false;
    }
    // The steps overwrote both values with their own; Update and the later passes need the frame's
    // back.
    Time::time = frameTime;
    Time::deltaTime = frameDelta;

    w.UpdatePass();
    w.RunRoutines();
    w.RunInvokes();
    w.LateUpdatePass();
    RunHooks(lateHooks);
    w.ProcessDestroys();
    w.ProcessSceneLoad();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        Tick(frameLength);
}

void Engine::RunFor(float seconds) {
    // The 1e-4 absorbs rounding: 0.1 s may divide to a hair over 6 frames and must still give 6,
    // not 7.
    int frames = static_cast<int>(std::ceil(seconds / frameLength - 1e-4f));
    RunFrames(frames);
}

bool Engine::RunUntil(const std::function<bool()> &condition, float maxSeconds) {
    float start = Time::unscaledTime;
    while (Time::unscaledTime - start < maxSeconds) {
        Tick(frameLength);
        if (condition())
            return true;
    }
    return condition();
}

void Engine::SetApplicationFocus(bool focused) {
    if (Application::focused == focused)
        return;
    Application::focused = focused;
    World::Get().BroadcastFocus(focused);
}

void Engine::SetApplicationPause(bool paused) {
    if (Application::paused == paused)
        return;
    Application::paused = paused;
    World::Get().BroadcastPause(paused);
}

// Both lists draw ids from one counter, which Reset leaves alone, so an old id can't remove a
// newer hook.
int Engine::AddFixedStepHook(std::function<void()> hook) {
    fixedHooks.push_back({nextHookId, std::move(hook)});
    return nextHookId++;
}

int Engine::AddLateHook(std::function<void()> hook) {
    lateHooks.push_back({nextHookId, std::move(hook)});
    return nextHookId++;
}

void Engine::RemoveHook(int id) {
    auto drop = [id](auto &list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Hook &h) { return h.id == id; }), list.end());
    };
    drop(fixedHooks);
    drop(lateHooks);
}

void Engine::AddStartupHook(std::function<void()> hook) {
    World::Get().startupHooks.push_back(std::move(hook));
}

void Engine::AddResetHook(std::function<void()> hook) {
    resetHooks.push_back(std::move(hook));
}

void Engine::Reset(uint64_t seed) {
    World::Get().Clear();
    fixedHooks.clear();
    lateHooks.clear();
    // Runs after both lists are emptied, so a reset hook can register fixed or late hooks afresh.
    for (auto &hook : resetHooks)
        hook();
    MainThreadQueue::Clear();
    MainThreadQueue::Dispatch(0.0);
    Input::Reset();
    Application::Reset();
    SystemInfo::Reset();
    LayerMask::Reset();
    Time::deltaTime = Time::unscaledDeltaTime = Time::time = Time::unscaledTime = Time::fixedTime = 0.0f;
    Time::realtimeSinceStartup = 0.0;
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;
    Time::frameCount = 0;
    Time::inFixedTimeStep = false;
    Random::InitState(seed);
}

void Engine::Shutdown() {
    PlayerPrefs::Save();
    World::Get().Clear();
    MainThreadQueue::Clear();
}
