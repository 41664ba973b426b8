#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Object.h"
#include "Routine.h"

class GameObject;
class Transform;
// Defined by the physics layer; the engine only passes them through.
class Collider;
struct Collision;

// One address per component type: the key under which a game object remembers a lookup.
template <class T> inline constexpr char componentKey = 0;

// A piece of behaviour on a game object. Override the callbacks you need; the frame loop calls them
// in the order documented in Engine.h.
class Component : public Object {
public:
    ~Component() override;

    GameObject *gameObject() const { return owner; }
    Transform *transform() const;
    const std::string &tag() const;
    bool CompareTag(const std::string &t) const;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Reaching these means the class has none of its own: the frame loop stops calling them.
    virtual void FixedUpdate() { idleFixedUpdate = true; }
    virtual void Update() { idleUpdate = true; }
    virtual void LateUpdate() { idleLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider *) {}
    virtual void OnTriggerStay(Collider *) {}
    virtual void OnTriggerExit(Collider *) {}
    virtual void OnCollisionEnter(const Collision &) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}

    template <class T> T *GetComponent() const;
    // The components of a game object, so that lookups here need not see the whole GameObject.
    static const std::vector<std::unique_ptr<Component>> &ComponentsOf(const GameObject *go);

    // Timed routines.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls by name, on scaled time.
    void Invoke(const std::string &method, float delaySeconds, std::function<void()> call);
    template <class T> void Invoke(const std::string &method, float delaySeconds, void (T::*call)()) {
        T *self = static_cast<T *>(this);
        Invoke(method, delaySeconds, [self, call] { (self->*call)(); });
    }
    void InvokeRepeating(const std::string &method, float delaySeconds, float repeatRate, std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(const std::string &method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string &method) const;

    // Receivers for GameObject::SendMessage, by method name.
    void OnMessage(const std::string &method, std::function<void(const std::any &)> receiver);
    template <class A> void OnMessage(const std::string &method, std::function<void(A)> receiver) {
        OnMessage(method, [method, receiver](const std::any &arg) {
            if (const A *value = std::any_cast<A>(&arg))
                receiver(*value);
            else
                throw std::invalid_argument("SendMessage " + method + " got an argument of the wrong type");
        });
    }
    bool HasMessage(const std::string &method) const;
    void ReceiveMessage(const std::string &method, const std::any &arg);

private:
    friend class GameObject;
    friend class World;
    // The first live component of type T on go. Per-frame code asks for the same few types again and
    // again, and a dynamic_cast that fails compares type names, so each answer is remembered on the
    // object until its components change.
    template <class T> static T *FindComponent(const GameObject *go);
    static bool RecalledLookup(const GameObject *go, const void *key, void *&found);
    static void RememberLookup(const GameObject *go, const void *key, void *found);

    GameObject *owner = nullptr;
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool live = false; // OnEnable has been called and OnDisable not since
    bool idleFixedUpdate = false, idleUpdate = false, idleLateUpdate = false;
    std::vector<std::pair<std::string, std::function<void(const std::any &)>>> messages;
};

template <class T> T *Component::FindComponent(const GameObject *go) {
    void *hit = nullptr;
    if (RecalledLookup(go, &componentKey<T>, hit))
        return static_cast<T *>(hit);
    T *found = nullptr;
    for (auto &c : ComponentsOf(go))
        if (auto *t = dynamic_cast<T *>(c.get()); t && !c->IsDestroying()) {
            found = t;
            break;
        }
    RememberLookup(go, &componentKey<T>, found);
    return found;
}

template <class T> T *Component::GetComponent() const {
    return owner ? FindComponent<T>(owner) : nullptr;
}
