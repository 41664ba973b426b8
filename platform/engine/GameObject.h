#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Transform.h"

class Scene;

// A named thing in a scene: an active flag, a tag, a layer, a transform and its components.
// Create them with GameObject::Create; they are owned by the engine and go with Destroy or with
// their scene.
class GameObject final : public Object {
public:
    // A new object in the active scene (or under parent, in the parent's scene).
    static GameObject *Create(const std::string &name, Transform *parent = nullptr);

    Transform *transform() const { return transformComp; }
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);
    bool CompareTag(const std::string &t) const { return tag == t; }
    Scene *scene() const { return ownerScene; }

    template <class T, class... Args> T *AddComponent(Args &&...args) {
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = comp.get();
        Attach(std::move(comp));
        return raw;
    }
    template <class T> T *GetComponent() const { return Component::FindComponent<T>(this); }
    template <class T> std::vector<T *> GetComponents() const {
        std::vector<T *> out;
        for (auto &c : components)
            if (auto *t = dynamic_cast<T *>(c.get()); t && !c->IsDestroying())
                out.push_back(t);
        return out;
    }
    // Depth first in sibling order, this object first.
    template <class T> T *GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree)
            return nullptr;
        if (T *t = GetComponent<T>())
            return t;
        for (Transform *child : transformComp->Children())
            if (T *t = child->gameObject()->template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T *> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T *> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T *GetComponentInParent() const {
        for (const Transform *t = transformComp; t; t = t->parent())
            if (T *found = t->gameObject()->template GetComponent<T>())
                return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>> &Components() const { return components; }

    // Calls the receivers registered under this method name on this object's components. With no
    // receiver and requireReceiver set, logs an error and does nothing else.
    void SendMessage(const std::string &method, const std::any &arg = {}, bool requireReceiver = true);
    // The same on this object and all its children.
    void BroadcastMessage(const std::string &method, const std::any &arg = {}, bool requireReceiver = true);

    // An active object by name, or by slash path from a root ("Canvas/Windows over/blank").
    static GameObject *Find(const std::string &nameOrPath);
    static GameObject *FindWithTag(const std::string &tag);
    static std::vector<GameObject *> FindGameObjectsWithTag(const std::string &tag);

    ~GameObject() override;

private:
    friend class World;
    friend class Component;
    explicit GameObject(const std::string &name);
    void Attach(std::unique_ptr<Component> comp);
    template <class T> void CollectInChildren(std::vector<T *> &out, bool includeInactive) const {
        if (!includeInactive && !activeInTree)
            return;
        for (auto &c : components)
            if (auto *t = dynamic_cast<T *>(c.get()); t && !c->IsDestroying())
                out.push_back(t);
        for (Transform *child : transformComp->Children())
            child->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    Transform *transformComp = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    bool activeFlag = true;
    bool activeInTree = true;
    Scene *ownerScene = nullptr;
    // Remembered GetComponent answers by type key; emptied whenever a component comes or starts to go.
    mutable std::vector<std::pair<const void *, void *>> lookups;
};
