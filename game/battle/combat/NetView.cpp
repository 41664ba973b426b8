/*
 * Ties scene objects to relay objects in both directions. When the relay creates an object, the
 * registered handler builds the scene object, binds its ids and returns hooks through which remote
 * calls, stream values, owner changes and destruction come back in. Going out, remote calls and
 * the owner's timed stream pass through the relay client. A shared map from view id to scene
 * object serves lookups, and destruction can start on either side, so a flag keeps one from
 * echoing back to the relay.
 */
#include "NetView.h"

#include "engine/Engine.h"
#include "relay/Relay.h"

void NetView::RegisterTemplate(RelayClient &relay, const std::string &templateName) {
    relay.SetInstantiateHandler(templateName, [templateName](const NetObject &object) {
        ViewHooks hooks;
        GameObject *go = nullptr;
        {
            // Awake runs when the batch closes, so the object's own set-up sees who owns it.
            ObjectBatch batch;
            go = Prefabs::Instantiate(
                templateName, Vector3(object.position.x, object.position.y, object.position.z),
                Quaternion(object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w));
            if (!go)
                return hooks;
            NetView *view = go->GetComponent<NetView>();
            if (!view)
                view = go->AddComponent<NetView>();
            // Must happen before the batch closes: Awake may already ask for the view id, the
            // owner or the instantiation data.
            view->Bind(object);
        }
        NetView *view = go->GetComponent<NetView>();
        // The hooks can outlive the scene object, so they hold a Ref and test it on each call
        // instead of capturing the raw pointer.
        Ref<NetView> ref(view);
        hooks.guard = view->Guard();
        hooks.onRpc = [ref](const RpcCall &call) {
            if (ref)
                ref->ReceiveRpc(call);
        };
        hooks.onStream = [ref](const wire::Value::Array &values, int32_t) {
            if (ref)
                ref->ReceiveStream(values);
        };
        hooks.onOwnerChanged = [ref](int32_t newOwner, int32_t) {
            if (ref) {
                ref->ownerActor = newOwner;
                ref->ownershipTransferred = true;
            }
        };
        hooks.onDestroyed = [ref] {
            if (ref) {
                // Set before the destroy so that OnDestroy does not ask the relay to destroy an
                // object it has just removed.
                ref->goneFromRelay = true;
                Object::Destroy(ref->gameObject());
            }
        };
        return hooks;
    });
}

GameObject *NetView::Find(int32_t viewId) {
    auto it = views.find(viewId);
    return it == views.end() ? nullptr : it->second.get();
}

int32_t NetView::IdOf(const GameObject *go) {
    NetView *view = go ? go->GetComponent<NetView>() : nullptr;
    return view ? view->viewId : -999;
}

void NetView::Bind(const NetObject &object) {
    viewId = object.viewId;
    ownerActor = object.ownerActor;
    isRoomObject = object.isRoomObject;
    ownershipTransferred = object.ownershipTransferred;
    instantiationData = object.data;
    // A later object bound under the same id replaces the earlier entry; OnDestroy allows for
    // that.
    views[viewId] = Ref<GameObject>(gameObject());
}

bool NetView::IsMine() const {
    return Relay::Client().IsMine(viewId);
}

const PlayerState *NetView::Owner() const {
    return ownerActor == wire::roomActor ? nullptr : Relay::Client().FindPlayer(ownerActor);
}

void NetView::RPC(const std::string &method, wire::RpcTarget target, wire::Value::Array args) {
    Relay::Client().Rpc(viewId, method, target, std::move(args));
}

void NetView::OnRpc(const std::string &method, std::function<void(const RpcCall &)> receiver) {
    // One receiver per method name: registering a name again replaces the earlier receiver.
    receivers[method] = std::move(receiver);
}

void NetView::AddStream(StreamWriter writer, StreamReader reader) {
    streams.emplace_back(std::move(writer), std::move(reader));
}

int32_t NetView::ReadInt(const wire::Value::Array &in, size_t &at, int32_t fallback) {
    return at < in.size() ? in[at++].Or<int32_t>(fallback) : fallback;
}

float NetView::ReadFloat(const wire::Value::Array &in, size_t &at, float fallback) {
    return at < in.size() ? in[at++].Or<float>(fallback) : fallback;
}

bool NetView::ReadBool(const wire::Value::Array &in, size_t &at, bool fallback) {
    return at < in.size() ? in[at++].Or<bool>(fallback) : fallback;
}

void NetView::SendStream() {
    sinceSend = 0;
    wire::Value::Array values;
    if (syncTransform) {
        Vector3 p = transform()->position();
        Quaternion q = transform()->rotation();
        values.emplace_back(wire::Vec3{p.x, p.y, p.z});
        values.emplace_back(wire::Quat{q.x, q.y, q.z, q.w});
    }
    // Writers run in the order the parts were added, and ReceiveStream reads in that same order.
    // Nothing in the data marks where a part begins, so every client must add the same parts in
    // the same order.
    for (auto &[writer, reader] : streams)
        writer(values);
    Relay::Client().SendStream(viewId, std::move(values));
}

void NetView::ReceiveStream(const wire::Value::Array &values) {
    size_t at = 0;
    if (syncTransform && values.size() >= 2) {
        if (const wire::Vec3 *p = values[0].Get<wire::Vec3>())
            transform()->SetPosition(Vector3(p->x, p->y, p->z));
        if (const wire::Quat *q = values[1].Get<wire::Quat>())
            transform()->SetRotation(Quaternion(q->x, q->y, q->z, q->w));
        // The pose takes two places even if one of them had the wrong type and was skipped, so the
        // parts behind it still start at the right value.
        at = 2;
    }
    for (auto &[writer, reader] : streams) {
        // A stream that ends early leaves the remaining parts with the values they had.
        if (at >= values.size())
            return;
        reader(values, at);
    }
}

void NetView::LateUpdate() {
    if (streams.empty() && !syncTransform)
        return;
    sinceSend += Time::deltaTime;
    // The timer also runs on clients that do not own the view and is reset only by a send, so a
    // client that gains ownership usually sends on its next LateUpdate. At 0.05 s this gives at
    // most 20 timed sends a second.
    if (sinceSend >= sendInterval && Relay::Client().FindView(viewId) && IsMine())
        SendStream();
}

void NetView::ReceiveRpc(const RpcCall &call) {
    auto it = receivers.find(call.method);
    if (it == receivers.end()) {
        Log::Warning("No receiver for remote call " + call.method + " on " + gameObject()->name);
        return;
    }
    it->second(call);
}

void NetView::NetDestroy() {
    // For a view the relay knows, the scene object is not destroyed here but through the
    // onDestroyed hook; a call from a client that does not own it has no effect.
    if (Relay::Client().FindView(viewId)) {
        if (IsMine())
            Relay::Client().Destroy(viewId);
        return;
    }
    Object::Destroy(gameObject());
}

void NetView::OnDestroy() {
    // Erases the entry only while it still points to this object, so the end of an old object
    // cannot unregister a newer one with the same id.
    if (auto it = views.find(viewId); it != views.end() && it->second.get() == gameObject())
        views.erase(it);
    // A scene unload takes the object away here; the relay's copy goes with the room.
    if (!goneFromRelay && Relay::Client().FindView(viewId) && IsMine() && !SceneManager::IsLoadPending())
        Relay::Client().Destroy(viewId);
}
