#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component.h"
#include "GameObject.h"
#include "Prefabs.h"
#include "Routine.h"
#include "Scene.h"
#include "SceneManager.h"

// The engine's state: every object, scene, routine and delayed call. One per process; the frame
// loop in Engine drives it. Game code talks to GameObject, Component and SceneManager instead.
class World {
public:
    static World &Get();

    // Object lifetime.
    GameObject *NewObject(const std::string &name, Transform *parent);
    void Attach(GameObject *go, std::unique_ptr<Component> comp);
    void RequestDestroy(Object *obj, float delaySeconds);
    void SetActive(GameObject *go, bool value);
    void SetEnabled(Component *c, bool value);
    void Reparent(Transform *child, Transform *newParent);
    void MakePersistent(GameObject *go);
    void BeginBatch() { ++batchDepth; }
    void EndBatch();

    // Visits objects depth first in sibling order: the active scene first, then the kept objects.
    // Stops when the visitor returns false.
    void VisitHierarchy(const std::function<bool(GameObject *)> &visitor, bool includeInactive) const;
    size_t ObjectCount() const { return objects.size(); }
    size_t ComponentCount() const { return comps.size(); }

    // Scenes.
    std::map<std::string, SceneManager::Builder> sceneBuilders;
    std::optional<std::string> pendingScene;
    Scene *activeScene = nullptr;
    Scene *persistentScene = nullptr;
    std::vector<std::pair<int, std::function<void(const std::string &)>>> sceneLoadedListeners;
    int nextListenerId = 1;
    void LoadSceneNow(const std::string &name);

    // Templates.
    std::map<std::string, Prefabs::Builder> prefabs;

    // Routines and delayed calls.
    RoutineHandle StartRoutine(Component *owner, Routine routine);
    void StopRoutine(Component *owner, RoutineHandle handle);
    void StopAllRoutines(Component *owner);
    void AddInvoke(Component *owner, const std::string &name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(Component *owner, const std::string *name);
    bool IsInvoking(const Component *owner, const std::string *name) const;
    size_t RoutineCount() const;

    // Frame phases, in the order Engine::Tick runs them.
    void StartPass();
    void FixedUpdatePass();
    void UpdatePass();
    void RunRoutines();
    void RunInvokes();
    void LateUpdatePass();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);

    std::vector<std::function<void()>> startupHooks;
    bool startupDone = false;

    // Destroys every object and forgets every routine and call (tests, shutdown).
    void Clear();

    // Runs one callback of a component, turning an escaping exception into a logged error.
    template <class F> static void SafeCall(Component *c, const char *what, F &&fn) {
        try {
            fn();
        } catch (const std::exception &e) {
            ReportFailure(c, what, e);
        }
    }
    static void ReportFailure(Component *c, const char *what, const std::exception &e);

private:
    struct RoutineEntry {
        unsigned long long id;
        Component *owner;
        std::vector<Routine::Handle> stack;
        bool stopped = false;
    };
    struct InvokeEntry {
        Component *owner;
        std::string name;
        std::function<void()> fn;
        double due;
        float rate; // < 0: once
        unsigned long long seq;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Object *target;
        std::weak_ptr<const void> token;
        double due;
    };

    Scene *NewScene(const std::string &name, bool persistent);
    void AwakeAndEnable(Component *c);
    void ActivateTree(GameObject *go);
    void DeactivateTree(GameObject *go);
    void RefreshActive(GameObject *go, bool parentActive);
    void DisableComponent(Component *c);
    void Advance(RoutineEntry &e);
    void DestroyObjects(const std::vector<Object *> &targets);
    std::vector<GameObject *> &SiblingsOf(GameObject *go);

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component *> comps; // every attached component, in attach order
    std::vector<std::unique_ptr<Scene>> scenes;
    int batchDepth = 0;
    std::vector<Component *> pendingAwake;
    std::vector<Object *> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<std::unique_ptr<InvokeEntry>> invokes;
    unsigned long long nextRoutineId = 1;
    unsigned long long nextInvokeSeq = 1;
    bool compsDirty = false;
};
