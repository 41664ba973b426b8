/*
 * Owns every game object and scene and drives component callbacks, routines, delayed calls,
 * destruction and scene loads. Objects hold their components, while comps lists all components but
 * transforms in the order they were attached, which is the order the passes follow. Destroy
 * requests only mark and queue; ProcessDestroys frees the targets later, so callbacks do not
 * normally lose objects under their feet. Callbacks may change these lists while they are being
 * walked, hence the index loops, copies and repeated checks of state.
 */
#include "World.h"

#include <algorithm>
#include <cxxabi.h>
#include <unordered_set>

#include "Log.h"
#include "Time.h"

namespace {
// A component counts as going as soon as its game object is marked, even if it has no mark of its
// own.
bool Destroying(const Component *c) {
    return c->IsDestroying() || c->gameObject()->IsDestroying();
}

std::string TypeName(const Component *c) {
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : typeid(*c).name();
    // __cxa_demangle allocates its result with malloc, so it must be freed here after the copy;
    // free accepts the null left by a failure.
    std::free(demangled);
    return result;
}

// Lists go before its descendants, depth first in sibling order, and includes inactive objects and
// those already marked for destruction.
void CollectSubtree(GameObject *go, std::vector<GameObject *> &out) {
    out.push_back(go);
    for (Transform *child : go->transform()->Children())
        CollectSubtree(child->gameObject(), out);
}
} // namespace

World &World::Get() {
    static World world;
    return world;
}

void World::ReportFailure(Component *c, const char *what, const std::exception &e) {
    Log::Error(TypeName(c) + "." + what + " on \"" + c->gameObject()->name + "\": " + e.what());
}

Scene *World::NewScene(const std::string &name, bool persistent) {
    auto scene = std::make_unique<Scene>();
    scene->sceneName = name;
    scene->persistent = persistent;
    scenes.push_back(std::move(scene));
    // The pointer stays valid as scenes grows, because the vector moves only the owning pointers
    // and not the scenes.
    return scenes.back().get();
}

GameObject *World::NewObject(const std::string &name, Transform *parent) {
    // A parent already marked for destruction would take the new object with it, so the object
    // becomes a root of the active scene instead.
    if (parent && parent->gameObject()->IsDestroying())
        parent = nullptr;
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject *raw = go.get();
    auto transform = std::make_unique<Transform>();
    transform->owner = raw;
    transform->name = name;
    // Transforms have no Awake, OnEnable or Start phase here: they are flagged as past it and are
    // never added to comps.
    transform->awoken = transform->started = transform->live = true;
    raw->transformComp = transform.get();
    raw->components.push_back(std::move(transform));
    if (parent) {
        raw->ownerScene = parent->gameObject()->ownerScene;
        raw->transformComp->parentT = parent;
        parent->children.push_back(raw->transformComp);
        ++Transform::hierarchyVersion;
        raw->activeInTree = parent->gameObject()->activeInTree;
    } else {
        if (!activeScene)
            activeScene = NewScene("Untitled", false);
        raw->ownerScene = activeScene;
        activeScene->roots.push_back(raw);
    }
    objects.push_back(std::move(go));
    return raw;
}

void World::Attach(GameObject *go, std::unique_ptr<Component> comp) {
    Component *raw = comp.get();
    raw->owner = go;
    raw->name = go->name;
    go->components.push_back(std::move(comp));
    // Cached lookups may predate this component, so they are dropped before its Awake can search.
    go->lookups.clear();
    comps.push_back(raw);
    // On an object that is going, the mark makes AwakeAndEnable return without calling anything.
    if (go->IsDestroying())
        raw->destroyRequested = true;
    AwakeAndEnable(raw);
}

// Can be called repeatedly: the awoken and live flags let each callback run only when due. On an
// inactive object nothing runs until RefreshActive calls again; a disabled component on an active
// object gets Awake but not OnEnable.
void World::AwakeAndEnable(Component *c) {
    if (Destroying(c))
        return;
    if (batchDepth > 0) {
        // Inside a batch the component waits for EndBatch, and the search keeps it from being
        // queued twice.
        if (std::find(pendingAwake.begin(), pendingAwake.end(), c) == pendingAwake.end())
            pendingAwake.push_back(c);
        return;
    }
    if (!c->owner->activeInTree)
        return;
    if (!c->awoken) {
        // Set before the call, so that activity toggled inside Awake cannot start a second Awake.
        c->awoken = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
        if (Destroying(c))
            return;
    }
    // Awake may have disabled the component or deactivated its object, so both are tested again.
    if (c->enabledSelf && !c->live && c->owner->activeInTree) {
        c->live = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void World::EndBatch() {
    // Only the outermost batch releases the queue: with depth 2 the first call leaves 1 and
    // returns.
    if (--batchDepth > 0)
        return;
    std::vector<Component *> todo;
    // Emptying the queue first keeps it separate from any new batch that an Awake call opens.
    todo.swap(pendingAwake);
    for (Component *c : todo)
        AwakeAndEnable(c);
}

void World::DisableComponent(Component *c) {
    // live pairs the callbacks: OnDisable runs only after a matching OnEnable, and once for it.
    if (!c->live)
        return;
    c->live = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::RefreshActive(GameObject *go, bool parentActive) {
    // An object is active only if its own flag and all its ancestors allow it. A child switched
    // off by its own flag stays off when its parent is switched on.
    bool now = go->activeFlag && parentActive;
    if (now != go->activeInTree) {
        go->activeInTree = now;
        // Callbacks may add components and reallocate the list, so the loop walks a copy of the
        // pointers.
        std::vector<Component *> list;
        for (auto &c : go->components)
            list.push_back(c.get());
        for (Component *c : list) {
            if (c == go->transformComp)
                continue;
            if (now) {
                AwakeAndEnable(c);
            } else {
                DisableComponent(c);
                // Deactivating an object ends its routines, as it always has in this engine model.
                StopAllRoutines(c);
            }
        }
    }
    // Copied because callbacks may reparent children. The recursion passes activeInTree as it
    // stands now, which a callback may have changed since it was computed.
    std::vector<Transform *> kids = go->transformComp->children;
    for (Transform *child : kids)
        RefreshActive(child->gameObject(), go->activeInTree);
}

void World::SetActive(GameObject *go, bool value) {
    if (go->activeFlag == value)
        return;
    go->activeFlag = value;
    Transform *parent = go->transformComp->parentT;
    RefreshActive(go, parent ? parent->gameObject()->activeInTree : true);
}

void World::SetEnabled(Component *c, bool value) {
    if (c->enabledSelf == value)
        return;
    // Disabling stops neither the component's routines nor its delayed calls; deactivating the
    // object ends the routines but leaves the delayed calls.
    c->enabledSelf = value;
    if (value)
        AwakeAndEnable(c);
    else
        DisableComponent(c);
}

std::vector<GameObject *> &World::SiblingsOf(GameObject *go) {
    // A shared empty list for objects without a scene, so that callers can erase without a null
    // test. Nothing may be added to it.
    static std::vector<GameObject *> none;
    return go->ownerScene ? go->ownerScene->roots : none;
}

void World::Reparent(Transform *child, Transform *newParent) {
    GameObject *go = child->gameObject();
    // Walks up from the new parent; meeting child there, including newParent being child itself,
    // would close a loop that every walk to the root would follow forever.
    for (Transform *p = newParent; p; p = p->parentT) {
        if (p == child) {
            Log::Error("Cannot make \"" + go->name + "\" a child of its own descendant");
            return;
        }
    }
    if (child->parentT == newParent)
        return;
    if (child->parentT) {
        auto &sib = child->parentT->children;
        sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
    } else {
        auto &roots = SiblingsOf(go);
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    child->parentT = newParent;
    ++Transform::hierarchyVersion;
    // An object detached to the root stays in its current scene, while one given a parent moves to
    // the parent's scene.
    Scene *scene = newParent ? newParent->gameObject()->ownerScene : go->ownerScene;
    if (newParent)
        newParent->children.push_back(child);
    else if (scene)
        scene->roots.push_back(go);
    // Each descendant stores its own scene pointer, so the whole subtree has to be updated.
    std::vector<GameObject *> subtree;
    CollectSubtree(go, subtree);
    for (GameObject *o : subtree)
        o->ownerScene = scene;
    // Runs last because it can call Awake, OnEnable and OnDisable, which should see the finished
    // hierarchy.
    RefreshActive(go, newParent ? newParent->gameObject()->activeInTree : true);
}

void World::MakePersistent(GameObject *go) {
    // Persistence applies to whole trees, so naming a child also keeps its root and all its
    // siblings.
    GameObject *root = go->transform()->root()->gameObject();
    if (!persistentScene)
        persistentScene = NewScene("DontDestroyOnLoad", true);
    if (root->ownerScene == persistentScene)
        return;
    auto &roots = SiblingsOf(root);
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    persistentScene->roots.push_back(root);
    std::vector<GameObject *> subtree;
    CollectSubtree(root, subtree);
    for (GameObject *o : subtree)
        o->ownerScene = persistentScene;
}

void World::VisitHierarchy(const std::function<bool(GameObject *)> &visitor, bool includeInactive) const {
    std::function<bool(GameObject *)> walk = [&](GameObject *go) {
        // Returning true skips this object and everything below it but lets the walk go on; false,
        // from the visitor, ends the entire walk.
        if (go->IsDestroying() || (!includeInactive && !go->activeInTree))
            return true;
        if (!visitor(go))
            return false;
        for (Transform *child : go->transform()->Children())
            if (!walk(child->gameObject()))
                return false;
        return true;
    };
    // The active scene is visited first and the persistent one last, so a search that stops at its
    // first match prefers the active scene.
    std::vector<Scene *> order;
    if (activeScene)
        order.push_back(activeScene);
    for (auto &s : scenes)
        if (s.get() != activeScene && s.get() != persistentScene)
            order.push_back(s.get());
    if (persistentScene)
        order.push_back(persistentScene);
    for (Scene *s : order)
        for (GameObject *root : s->roots)
            if (!walk(root))
                return;
}

void World::RequestDestroy(Object *obj, float delaySeconds) {
    if (!obj || obj->destroyRequested)
        return;
    if (delaySeconds > 0.0f) {
        // The target is not marked yet and works normally until due. The token lets
        // ProcessDestroys notice that it was destroyed earlier by other means.
        delayedDestroys.push_back({obj, obj->Token(), static_cast<double>(Time::time) + delaySeconds});
        return;
    }
    if (auto *c = dynamic_cast<Component *>(obj); c && c == c->gameObject()->transform()) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    obj->destroyRequested = true;
    if (auto *c = dynamic_cast<Component *>(obj); c && c->gameObject())
        c->gameObject()->lookups.clear();
    if (auto *go = dynamic_cast<GameObject *>(obj)) {
        std::vector<GameObject *> subtree;
        CollectSubtree(go, subtree);
        // Descendants are marked at once so that the passes skip them, but only the top is queued,
        // since DestroyObjects collects the subtree again.
        for (GameObject *o : subtree)
            o->destroyRequested = true;
    }
    destroyQueue.push_back(obj);
}

// Works in stages over the whole group: gather, disable, call OnDestroy, unlink, then free. Every
// OnDestroy therefore runs while all objects of the group still exist.
void World::DestroyObjects(const std::vector<Object *> &targets) {
    std::vector<GameObject *> gos;
    std::vector<Component *> loneComps;
    std::unordered_set<GameObject *> goSet;
    std::vector<GameObject *> tops;
    for (Object *t : targets) {
        if (auto *go = dynamic_cast<GameObject *>(t)) {
            // A target may appear twice or lie under one already handled; its subtree is then in
            // the set.
            if (goSet.count(go))
                continue;
            tops.push_back(go);
            std::vector<GameObject *> subtree;
            CollectSubtree(go, subtree);
            for (GameObject *o : subtree) {
                o->destroyRequested = true;
                // A child listed before its parent is collected again with the parent's subtree,
                // and the test keeps it from entering gos twice.
                if (goSet.insert(o).second)
                    gos.push_back(o);
            }
        } else if (auto *c = dynamic_cast<Component *>(t)) {
            loneComps.push_back(c);
        }
    }
    // A top whose ancestor is also going is freed with that ancestor.
    tops.erase(std::remove_if(tops.begin(), tops.end(),
                              [&](GameObject *go) {
                                  for (Transform *p = go->transform()->parent(); p; p = p->parent())
                                      if (goSet.count(p->gameObject()))
                                          return true;
                                  return false;
                              }),
               tops.end());
    // Components whose object is also going were gathered with it below, so keeping them here
    // would run their OnDestroy twice.
    loneComps.erase(std::remove_if(loneComps.begin(), loneComps.end(),
                                   [&](Component *c) { return goSet.count(c->gameObject()) > 0; }),
                    loneComps.end());

    std::vector<Component *> dying;
    for (GameObject *go : gos)
        for (auto &c : go->components)
            if (c.get() != go->transformComp)
                dying.push_back(c.get());
    dying.insert(dying.end(), loneComps.begin(), loneComps.end());

    // All components are disabled, and their routines and delayed calls stopped, before the first
    // OnDestroy runs.
    for (Component *c : dying) {
        c->destroyRequested = true;
        c->gameObject()->lookups.clear();
        DisableComponent(c);
        StopAllRoutines(c);
        CancelInvoke(c, nullptr);
    }
    // OnDestroy pairs with Awake: a component on an object that was never active gets neither.
    for (Component *c : dying)
        if (c->awoken)
            SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });

    std::unordered_set<Component *> dyingSet(dying.begin(), dying.end());
    auto gone = [&](Component *c) { return dyingSet.count(c) > 0; };
    // comps and pendingAwake hold raw pointers, which must go before the components are freed
    // below.
    comps.erase(std::remove_if(comps.begin(), comps.end(), gone), comps.end());
    pendingAwake.erase(std::remove_if(pendingAwake.begin(), pendingAwake.end(), gone), pendingAwake.end());

    for (Component *c : loneComps) {
        c->life.reset();
        auto &list = c->gameObject()->components;
        c->gameObject()->lookups.clear();
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto &p) { return p.get() == c; }), list.end());
    }
    for (GameObject *top : tops) {
        // Only the tops need unlinking from a surviving list; everything below them goes together
        // with its parent.
        if (Transform *p = top->transform()->parentT) {
            auto &sib = p->children;
            sib.erase(std::remove(sib.begin(), sib.end(), top->transform()), sib.end());
        } else {
            auto &roots = SiblingsOf(top);
            roots.erase(std::remove(roots.begin(), roots.end(), top), roots.end());
        }
    }
    for (GameObject *go : gos) {
        go->life.reset();
        for (auto &c : go->components)
            c->life.reset();
    }
    // Erasing the owning pointers frees the objects together with the components they hold.
    objects.erase(std::remove_if(objects.begin(), objects.end(), [&](auto &p) { return goSet.count(p.get()) > 0; }),
                  objects.end());
}

void World::ProcessDestroys() {
    double now = Time::time;
    for (auto it = delayedDestroys.begin(); it != delayedDestroys.end();) {
        if (it->token.expired()) {
            it = delayedDestroys.erase(it);
        } else if (it->due <= now) {
            Object *target = it->target;
            // Erased before the request is made; with delay 0 RequestDestroy adds nothing to
            // delayedDestroys, so the iterator stays valid.
            it = delayedDestroys.erase(it);
            RequestDestroy(target, 0.0f);
        } else {
            ++it;
        }
    }
    // OnDestroy may destroy more; a bounded number of rounds keeps a loop of them from hanging.
    for (int round = 0; round < 64 && !destroyQueue.empty(); ++round) {
        std::vector<Object *> batch;
        // Requests made during OnDestroy land in the emptied queue and form the next round.
        // Anything left after 64 rounds waits for the next call.
        batch.swap(destroyQueue);
        DestroyObjects(batch);
    }
}

void World::LoadSceneNow(const std::string &name) {
    auto it = sceneBuilders.find(name);
    if (it == sceneBuilders.end()) {
        Log::Error("Scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
        return;
    }
    // Each change is logged, so that a headless run's log says where it is.
    Log::Info(activeScene ? "Loading scene \"" + name + "\" (leaving \"" + activeScene->name() + "\")"
                          : "Loading scene \"" + name + "\"");
    std::vector<Object *> old;
    for (auto &s : scenes)
        if (!s->persistent)
            for (GameObject *root : s->roots)
                old.push_back(root);
    for (Object *o : old)
        o->destroyRequested = false; // let RequestDestroy mark the whole subtree
    for (Object *o : old)
        RequestDestroy(o, 0.0f);
    // Must come before the scenes are erased, as unlinking the roots still uses their scenes'
    // lists.
    ProcessDestroys();
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(), [](auto &s) { return !s->persistent; }), scenes.end());
    activeScene = NewScene(name, false);
    // Copied so that a builder which registers its own name again does not replace the function
    // while it runs.
    SceneManager::Builder builder = it->second;
    // Holds back Awake and OnEnable until the builder has finished, so the first Awake can already
    // find every object of the scene.
    BeginBatch();
    try {
        builder();
    } catch (const std::exception &e) {
        // Whatever was built before the failure stays, and its Awake calls, the listeners and the
        // startup hooks still run.
        Log::Error("Scene \"" + name + "\" failed to build: " + e.what());
    }
    EndBatch();
    // A copy, because listeners may add or remove listeners while being called.
    auto listeners = sceneLoadedListeners;
    for (auto &[id, fn] : listeners)
        fn(name);
    // The hooks run once, after the first load and its listeners; only Clear makes them due again.
    if (!startupDone) {
        startupDone = true;
        for (auto &hook : startupHooks)
            hook();
    }
}

void World::ProcessSceneLoad() {
    if (!pendingScene)
        return;
    std::string name = *pendingScene;
    // Reset before loading, so that a LoadScene call from an Awake or a listener is kept for the
    // next time this runs.
    pendingScene.reset();
    LoadSceneNow(name);
}

void World::StartPass() {
    // The size is read on each step, so components attached by a Start call also get their Start
    // in this pass if they are live.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component *c = comps[i];
        if (c->started || !c->live || Destroying(c))
            continue;
        c->started = true;
        SafeCall(c, "Start", [c] { c->Start(); });
    }
}

void World::FixedUpdatePass() {
    // The count is fixed on entry, so components attached during the pass wait for the next one;
    // the second bound guards against the list shrinking.
    size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
        Component *c = comps[i];
        if (c->live && c->started && !c->idleFixedUpdate && !Destroying(c))
            SafeCall(c, "FixedUpdate", [c] { c->FixedUpdate(); });
    }
}

void World::UpdatePass() {
    size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
        Component *c = comps[i];
        // Requiring started guarantees that Start has been called before the first Update.
        if (c->live && c->started && !c->idleUpdate && !Destroying(c))
            SafeCall(c, "Update", [c] { c->Update(); });
    }
}

void World::LateUpdatePass() {
    size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
        Component *c = comps[i];
        if (c->live && c->started && !c->idleLateUpdate && !Destroying(c))
            SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void World::BroadcastFocus(bool focused) {
    for (size_t i = 0; i < comps.size(); ++i) {
        Component *c = comps[i];
        // started is not required, so a component can get this before its Start.
        if (c->live && !Destroying(c))
            SafeCall(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
    }
}

void World::BroadcastPause(bool paused) {
    for (size_t i = 0; i < comps.size(); ++i) {
        Component *c = comps[i];
        if (c->live && !Destroying(c))
            SafeCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

RoutineHandle World::StartRoutine(Component *owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    // Release made this function the owner of the coroutine frame, so the refusal below has to
    // destroy it.
    if (Destroying(owner) || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("A routine cannot start on \"" + owner->gameObject()->name + "\": it is inactive or destroyed");
        h.destroy();
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->owner = owner;
    entry->stack.push_back(h);
    RoutineEntry *raw = entry.get();
    // Stored before it first runs, so that a stop request from inside the routine's own body finds
    // the entry.
    routines.push_back(std::move(entry));
    Advance(*raw);
    return {raw->id};
}

// Runs the innermost routine until something has to wait. If Boot awaits Countdown, the stack
// grows to Boot, Countdown; when Countdown ends it is popped and Boot resumes in the same call. A
// failure in Countdown is logged and Boot still continues.
void World::Advance(RoutineEntry &e) {
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle h = e.stack.back();
        h.resume();
        // The frame is left in the stack for RunRoutines to destroy, which also happens when a
        // routine stops itself while running.
        if (e.stopped)
            return;
        if (h.done()) {
            if (h.promise().error) {
                try {
                    std::rethrow_exception(h.promise().error);
                } catch (const std::exception &ex) {
                    Log::Error("A routine on \"" + e.owner->gameObject()->name + "\" failed: " + ex.what());
                } catch (...) {
                    Log::Error("A routine on \"" + e.owner->gameObject()->name + "\" failed");
                }
            }
            h.destroy();
            e.stack.pop_back();
            continue;
        }
        // Taking the child clears the field, so it is not pushed again at the next wait. Awaiting
        // an empty Routine leaves no child and simply waits for the next pass.
        if (Routine::Handle child = std::exchange(h.promise().child, {})) {
            e.stack.push_back(child);
            continue;
        }
        return;
    }
}

void World::RunRoutines() {
    // Routines started during this pass have already run to their first wait, so they are left for
    // the next pass. Entries are held by pointer and do not move when the list grows.
    size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        RoutineEntry *e = routines[i].get();
        if (e->stopped || e->stack.empty())
            continue;
        auto &p = e->stack.back().promise();
        bool ready = true;
        switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::Frame:
            break;
        case Routine::Wait::ScaledUntil:
            ready = Time::time >= p.until;
            break;
        case Routine::Wait::RealUntil:
            ready = Time::realtimeSinceStartup >= p.until;
            break;
        case Routine::Wait::Condition:
            try {
                // An empty condition counts as met, so the routine resumes instead of waiting
                // forever.
                ready = !p.condition || p.condition();
            } catch (const std::exception &ex) {
                Log::Error(std::string("A routine's wait condition failed: ") + ex.what());
                e->stopped = true;
                ready = false;
            }
            break;
        }
        if (ready)
            Advance(*e);
    }
    // Stops only set a flag; stopped and finished entries are removed here, after the loop, and
    // frames left in their stacks are destroyed by hand because plain handles do not free them.
    routines.erase(std::remove_if(routines.begin(), routines.end(),
                                  [](auto &e) {
                                      if (!e->stopped && !e->stack.empty())
                                          return false;
                                      for (auto h : e->stack)
                                          h.destroy();
                                      return true;
                                  }),
                   routines.end());
}

void World::StopRoutine(Component *owner, RoutineHandle handle) {
    for (auto &e : routines)
        if (e->id == handle.id && e->owner == owner)
            e->stopped = true;
}

void World::StopAllRoutines(Component *owner) {
    for (auto &e : routines)
        if (e->owner == owner)
            e->stopped = true;
}

size_t World::RoutineCount() const {
    return std::count_if(routines.begin(), routines.end(), [](auto &e) { return !e->stopped && !e->stack.empty(); });
}

void World::AddInvoke(Component *owner, const std::string &name, float delay, float rate, std::function<void()> fn) {
    if (Destroying(owner))
        return;
    auto entry = std::make_unique<InvokeEntry>();
    entry->owner = owner;
    entry->name = name;
    entry->fn = std::move(fn);
    // Measured in scaled time, so calls wait while the game clock stands still; a negative delay
    // counts as 0.
    entry->due = static_cast<double>(Time::time) + std::max(0.0f, delay);
    entry->rate = rate;
    entry->seq = nextInvokeSeq++;
    invokes.push_back(std::move(entry));
}

void World::CancelInvoke(Component *owner, const std::string *name) {
    // A null name matches all of the owner's calls. Entries are only flagged, so this may be
    // called from within a delayed call.
    for (auto &e : invokes)
        if (e->owner == owner && (!name || e->name == *name))
            e->cancelled = true;
}

bool World::IsInvoking(const Component *owner, const std::string *name) const {
    return std::any_of(invokes.begin(), invokes.end(),
                       [&](auto &e) { return !e->cancelled && e->owner == owner && (!name || e->name == *name); });
}

void World::RunInvokes() {
    double now = Time::time;
    // Due calls are gathered first, so calls added by a callback wait for the next run even with
    // delay 0.
    std::vector<InvokeEntry *> due;
    for (auto &e : invokes)
        if (!e->cancelled && e->due <= now)
            due.push_back(e.get());
    std::sort(due.begin(), due.end(),
              [](InvokeEntry *a, InvokeEntry *b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
    for (InvokeEntry *e : due) {
        // An earlier callback in this run may have cancelled this one or destroyed its owner.
        if (e->cancelled)
            continue;
        // Updated before the call, so a cancel from inside it holds. A repeat runs at most once
        // per run: due at 1.0 with rate 0.5 and now 2.2, it fires and stays due at 1.5 for the
        // next run.
        if (e->rate > 0.0f)
            e->due += e->rate;
        else
            e->cancelled = true;
        auto fn = e->fn;
        SafeCall(e->owner, "Invoke", fn);
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](auto &e) { return e->cancelled; }), invokes.end());
}

void World::Clear() {
    std::vector<Object *> all;
    for (auto &s : scenes)
        for (GameObject *root : s->roots)
            all.push_back(root);
    // Clears old marks, since RequestDestroy ignores an object that is already marked.
    for (Object *o : all)
        o->destroyRequested = false;
    for (Object *o : all)
        RequestDestroy(o, 0.0f);
    // Destroys the objects in the normal way first, so OnDisable and OnDestroy run while the
    // world's lists are still in place.
    ProcessDestroys();
    // Clearing the list alone would leak the coroutine frames. The id counters are not reset, so a
    // handle from before cannot match a routine started afterwards.
    for (auto &e : routines)
        for (auto h : e->stack)
            h.destroy();
    routines.clear();
    invokes.clear();
    delayedDestroys.clear();
    destroyQueue.clear();
    pendingAwake.clear();
    objects.clear();
    comps.clear();
    scenes.clear();
    activeScene = persistentScene = nullptr;
    pendingScene.reset();
    sceneLoadedListeners.clear();
    sceneBuilders.clear();
    prefabs.clear();
    startupHooks.clear();
    startupDone = false;
    batchDepth = 0;
}
