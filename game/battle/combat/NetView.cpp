#include "NetView.h"

#include "engine/Engine.h"
#include "relay/Relay.h"

void NetView::RegisterTemplate(RelayClient &relay, const std::string &templateName) {
    relay.SetInstantiateHandler(templateName, [templateName](const NetObject &object) {
        ViewHooks hooks;
        GameObject *go = nullptr;
        {
            // Awake runs when the batch closes, so the tank's own set-up sees who owns it.
            ObjectBatch batch;
            go = Prefabs::Instantiate(
                templateName, Vector3(object.position.x, object.position.y, object.position.z),
                Quaternion(object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w));
            if (!go)
                return hooks;
            NetView *view = go->GetComponent<NetView>();
            if (!view)
                view = go->AddComponent<NetView>();
            view->Bind(object);
        }
        NetView *view = go->GetComponent<NetView>();
        Ref<NetView> ref(view);
        hooks.guard = view->Guard();
        hooks.onRpc = [ref](const RpcCall &call) {
            if (ref)
                ref->ReceiveRpc(call);
        };
        hooks.onStream = [ref](const wire::Value::Array &values, int32_t) {
            if (ref && ref->streamReceiver)
                ref->streamReceiver(values);
        };
        hooks.onOwnerChanged = [ref](int32_t newOwner, int32_t) {
            if (ref) {
                ref->ownerActor = newOwner;
                ref->ownershipTransferred = true;
            }
        };
        hooks.onDestroyed = [ref] {
            if (ref) {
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

void NetView::Bind(const NetObject &object) {
    viewId = object.viewId;
    ownerActor = object.ownerActor;
    isRoomObject = object.isRoomObject;
    ownershipTransferred = object.ownershipTransferred;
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
    receivers[method] = std::move(receiver);
}

void NetView::SendStream(wire::Value::Array values) {
    Relay::Client().SendStream(viewId, std::move(values));
}

void NetView::ReceiveRpc(const RpcCall &call) {
    auto it = receivers.find(call.method);
    if (it == receivers.end()) {
        Log::Warning("No receiver for remote call " + call.method + " on " + gameObject()->name);
        return;
    }
    it->second(call);
}

void NetView::OnDestroy() {
    views.erase(viewId);
    // A scene unload takes the object away here; the relay's copy goes with the room.
    if (!goneFromRelay && Relay::Client().FindView(viewId) && IsMine() && !SceneManager::IsLoadPending())
        Relay::Client().Destroy(viewId);
}
