/*
 * Offers scene registration, loading and load listeners as static calls that keep their data in
 * the World singleton. LoadScene only records a name; World::ProcessSceneLoad later takes it and
 * does the work, so the old scene is still active when LoadScene returns.
 */
#include "SceneManager.h"

#include <algorithm>

#include "Log.h"
#include "World.h"

void SceneManager::RegisterScene(const std::string &name, Builder builder) {
    World::Get().sceneBuilders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string &name) {
    return World::Get().sceneBuilders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string &name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name + "\" cannot be loaded: no scene of that name is registered");
        return;
    }
    // Overwrites a name still waiting, so of two requests only the later one is loaded.
    World::Get().pendingScene = name;
}

std::string SceneManager::ActiveSceneName() {
    Scene *s = World::Get().activeScene;
    return s ? s->name() : std::string();
}

Scene *SceneManager::GetActiveScene() {
    return World::Get().activeScene;
}

bool SceneManager::IsLoadPending() {
    return World::Get().pendingScene.has_value();
}

int SceneManager::AddSceneLoadedListener(std::function<void(const std::string &)> listener) {
    World &w = World::Get();
    int id = w.nextListenerId++;
    w.sceneLoadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    auto &list = World::Get().sceneLoadedListeners;
    // An unknown id removes nothing. World notifies from a copy of this list, so a listener
    // removed during a notification can still be called in that round.
    list.erase(std::remove_if(list.begin(), list.end(), [id](auto &p) { return p.first == id; }), list.end());
}

void DontDestroyOnLoad(GameObject *obj) {
    if (obj)
        World::Get().MakePersistent(obj);
}
