#pragma once
#include <string>
#include <vector>

class GameObject;

// A loaded scene: its name and its root objects in order. Objects kept across loads live in the
// scene named "DontDestroyOnLoad".
class Scene {
public:
    const std::string &name() const { return sceneName; }
    bool isPersistent() const { return persistent; }
    const std::vector<GameObject *> &RootObjects() const { return roots; }

private:
    friend class World;
    std::string sceneName;
    bool persistent = false;
    std::vector<GameObject *> roots;
};
