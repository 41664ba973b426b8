/*
 * Passes creation, activation and attachment to the World, and holds the message and search code
 * itself. Messages go to receivers that components registered with OnMessage, whether or not the
 * object is active. Searches visit the World's hierarchy with inactive objects left out; their
 * callbacks return true to go on and false to stop at a match.
 */
#include "GameObject.h"

#include "Log.h"
#include "World.h"

GameObject::GameObject(const std::string &n) {
    name = n;
}

GameObject::~GameObject() = default;

GameObject *GameObject::Create(const std::string &name, Transform *parent) {
    return World::Get().NewObject(name, parent);
}

void GameObject::SetActive(bool value) {
    World::Get().SetActive(this, value);
}

void GameObject::Attach(std::unique_ptr<Component> comp) {
    World::Get().Attach(this, std::move(comp));
}

void GameObject::SendMessage(const std::string &method, const std::any &arg, bool requireReceiver) {
    // Receivers are gathered first because one may add a component, which would upset a loop over
    // components.
    std::vector<Component *> receivers;
    for (auto &c : components)
        if (c->HasMessage(method) && !c->IsDestroying())
            receivers.push_back(c.get());
    if (receivers.empty()) {
        if (requireReceiver)
            Log::Error("SendMessage " + method + " has no receiver on \"" + name + "\"");
        return;
    }
    for (Component *c : receivers)
        c->ReceiveMessage(method, arg);
}

void GameObject::BroadcastMessage(const std::string &method, const std::any &arg, bool requireReceiver) {
    std::vector<GameObject *> tree;
    // Lists the whole tree, parents before children, before anything is called, so receivers may
    // create or move children without disturbing the walk; a child added meanwhile gets no
    // message.
    std::function<void(GameObject *)> collect = [&](GameObject *go) {
        tree.push_back(go);
        for (Transform *t : go->transformComp->Children())
            collect(t->gameObject());
    };
    collect(this);
    bool any = false;
    for (GameObject *go : tree)
        for (auto &c : go->components)
            if (c->HasMessage(method) && !c->IsDestroying()) {
                any = true;
                c->ReceiveMessage(method, arg);
            }
    if (!any && requireReceiver)
        Log::Error("BroadcastMessage " + method + " has no receiver under \"" + name + "\"");
}

GameObject *GameObject::Find(const std::string &nameOrPath) {
    if (nameOrPath.empty())
        return nullptr;
    auto slash = nameOrPath.find('/');
    GameObject *found = nullptr;
    // A plain name matches at any depth, while a slash ties the search to a root: /Canvas finds
    // only a root called Canvas.
    if (slash == std::string::npos) {
        World::Get().VisitHierarchy(
            [&](GameObject *go) {
                if (go->name != nameOrPath)
                    return true;
                found = go;
                return false;
            },
            false);
        return found;
    }
    std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    slash = path.find('/');
    // Canvas/Windows over/blank splits into root Canvas and rest Windows over/blank. With no
    // further slash, rest is empty and the root itself is the answer.
    std::string rootName = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->transform()->parent() || go->name != rootName)
                return true;
            Transform *t = rest.empty() ? go->transform() : go->transform()->Find(rest);
            // The visit covers only the root's active state, so the object found below it is
            // checked too. On a miss the visit goes on, as another root may share the name.
            if (t && t->gameObject()->activeInHierarchy()) {
                found = t->gameObject();
                return false;
            }
            return true;
        },
        false);
    return found;
}

GameObject *GameObject::FindWithTag(const std::string &t) {
    GameObject *found = nullptr;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->tag != t)
                return true;
            found = go;
            return false;
        },
        false);
    return found;
}

// Matches come in visiting order; none gives an empty vector.
std::vector<GameObject *> GameObject::FindGameObjectsWithTag(const std::string &t) {
    std::vector<GameObject *> out;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->tag == t)
                out.push_back(go);
            return true;
        },
        false);
    return out;
}
