#pragma once
#include <functional>
#include <string>

class Scene;

// Scenes are builders registered by name. A load happens at the end of the frame: every object
// not kept with DontDestroyOnLoad is destroyed (with its routines and delayed calls), then the
// builder creates the new scene's objects and their Awake and OnEnable run.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void RegisterScene(const std::string &name, Builder builder);
    static bool HasScene(const std::string &name);
    // Unknown names are logged and ignored; the last call in a frame wins.
    static void LoadScene(const std::string &name);
    static std::string ActiveSceneName();
    static Scene *GetActiveScene();
    static bool IsLoadPending();

    // Called after each load, once the new scene's Awake calls ran. Returns an id for removal.
    static int AddSceneLoadedListener(std::function<void(const std::string &)> listener);
    static void RemoveSceneLoadedListener(int id);
};

// Keeps a root object (or the root of the given object) across scene loads.
void DontDestroyOnLoad(class GameObject *obj);
