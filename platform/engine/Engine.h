#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Application.h"
#include "Camera.h"
#include "Component.h"
#include "Files.h"
#include "GameObject.h"
#include "Input.h"
#include "LayerMask.h"
#include "Log.h"
#include "MainThreadQueue.h"
#include "PlayerPrefs.h"
#include "Prefabs.h"
#include "Random.h"
#include "Ref.h"
#include "Routine.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Screen.h"
#include "Singleton.h"
#include "SystemInfo.h"
#include "Time.h"
#include "Transform.h"
#include "World.h"

// The frame loop. One frame, in this order:
//   1. the clock advances and input events become this frame's touches and keys;
//   2. service callbacks queued for the game thread run (MainThreadQueue);
//   3. Start, once, for components enabled since the last frame;
//   4. fixed steps of Time::fixedDeltaTime, as many as the scaled clock needs: FixedUpdate on every
//      component, then each fixed-step hook (physics steps and reports contacts there);
//   5. Update;
//   6. timed routines;
//   7. delayed calls (Invoke);
//   8. LateUpdate, then each late hook (UI animation, drawing);
//   9. destroys asked for this frame (OnDisable, OnDestroy, then the objects go);
//  10. a pending scene load.
class Engine {
public:
    // Loads the first scene at once (the game's start).
    static void Boot(const std::string &firstScene);
    // Runs one frame of the given length in seconds (unscaled).
    static void Tick(float frameSeconds);

    // Headless running on the virtual clock.
    static inline float frameLength = 1.0f / 60.0f;
    static void RunFrames(int count);
    static void RunFor(float seconds);
    // Runs frames until the condition holds (checked after each frame); false if it did not within
    // maxSeconds of game time.
    static bool RunUntil(const std::function<bool()> &condition, float maxSeconds);

    static void SetApplicationFocus(bool focused);
    static void SetApplicationPause(bool paused);

    static int AddFixedStepHook(std::function<void()> hook);
    static int AddLateHook(std::function<void()> hook);
    static void RemoveHook(int id);
    // Runs once, after the first scene's Awake calls and before any Start.
    static void AddStartupHook(std::function<void()> hook);
    // Runs at every Reset once the objects are gone, so a platform layer can drop its own state. Unlike the
    // other hooks these stay registered across resets.
    static void AddResetHook(std::function<void()> hook);

    // Destroys every object, clears scenes, templates, routines, queues, input and clocks, and
    // seeds the random source. Tests start and end with it.
    static void Reset(uint64_t seed = 1);
    // Saves local settings and destroys everything.
    static void Shutdown();

    static size_t ObjectCount() { return World::Get().ObjectCount(); }
};

// The first active component of type T, in hierarchy order (the active scene, then kept objects).
template <class T> T *FindObjectOfType(bool includeInactive = false) {
    T *found = nullptr;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            for (T *c : go->GetComponents<T>())
                if (includeInactive || c->isActiveAndEnabled()) {
                    found = c;
                    return false;
                }
            return true;
        },
        includeInactive);
    return found;
}

template <class T> std::vector<T *> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T *> out;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            for (T *c : go->GetComponents<T>())
                if (includeInactive || c->isActiveAndEnabled())
                    out.push_back(c);
            return true;
        },
        includeInactive);
    return out;
}
