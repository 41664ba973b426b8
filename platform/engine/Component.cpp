/*
 * Hands routines, delayed calls and enabling to the World singleton, passing this as the component
 * they belong to. Message receivers stay here in the component's own list, while remembered
 * lookups live on the GameObject, so that components on one object share them. The owner pointer
 * starts null, so some queries check it before use.
 */
#include "Component.h"

#include <algorithm>

#include "GameObject.h"
#include "Log.h"
#include "World.h"

Component::~Component() = default;

Transform *Component::transform() const {
    return owner ? owner->transform() : nullptr;
}

// Needs an owner, as it returns a reference into it; CompareTag answers false without one.
const std::string &Component::tag() const {
    return owner->tag;
}

bool Component::CompareTag(const std::string &t) const {
    return owner && owner->tag == t;
}

void Component::SetEnabled(bool value) {
    World::Get().SetEnabled(this, value);
}

bool Component::isActiveAndEnabled() const {
    return enabledSelf && owner && owner->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    World::Get().StopRoutine(this, handle);
}

void Component::StopAllRoutines() {
    World::Get().StopAllRoutines(this);
}

void Component::Invoke(const std::string &method, float delaySeconds, std::function<void()> call) {
    // The repeat rate of -1 stands for a single call; InvokeRepeating refuses 0 and below, so the
    // two can't be confused.
    World::Get().AddInvoke(this, method, delaySeconds, -1.0f, std::move(call));
}

void Component::InvokeRepeating(const std::string &method, float delaySeconds, float repeatRate,
                                std::function<void()> call) {
    if (repeatRate <= 0.0f) {
        Log::Error("InvokeRepeating " + method + " needs a repeat rate above 0");
        return;
    }
    World::Get().AddInvoke(this, method, delaySeconds, repeatRate, std::move(call));
}

void Component::CancelInvoke() {
    World::Get().CancelInvoke(this, nullptr);
}

void Component::CancelInvoke(const std::string &method) {
    World::Get().CancelInvoke(this, &method);
}

bool Component::IsInvoking() const {
    return World::Get().IsInvoking(this, nullptr);
}

bool Component::IsInvoking(const std::string &method) const {
    return World::Get().IsInvoking(this, &method);
}

void Component::OnMessage(const std::string &method, std::function<void(const std::any &)> receiver) {
    for (auto &[name, fn] : messages)
        if (name == method) {
            fn = std::move(receiver);
            return;
        }
    messages.emplace_back(method, std::move(receiver));
}

bool Component::HasMessage(const std::string &method) const {
    return std::any_of(messages.begin(), messages.end(), [&](auto &m) { return m.first == method; });
}

void Component::ReceiveMessage(const std::string &method, const std::any &arg) {
    for (auto &[name, fn] : messages)
        if (name == method) {
            // Runs a copy, since the receiver may register its name again or add others, which
            // would replace or move the function while it runs.
            auto call = fn;
            World::SafeCall(this, method.c_str(), [&] { call(arg); });
            return;
        }
}

const std::vector<std::unique_ptr<Component>> &Component::ComponentsOf(const GameObject *go) {
    return go->Components();
}

// True with found set to null is a remembered miss, which spares FindComponent a repeat search.
bool Component::RecalledLookup(const GameObject *go, const void *key, void *&found) {
    for (auto &[k, v] : go->lookups)
        if (k == key) {
            found = v;
            return true;
        }
    return false;
}

// Appends without looking for the key, so call it only after RecalledLookup returned false. found
// must point to the type behind key, as FindComponent casts it straight back.
void Component::RememberLookup(const GameObject *go, const void *key, void *found) {
    go->lookups.emplace_back(key, found);
}
