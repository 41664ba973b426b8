#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "relay/NetObject.h"
#include "relay/wire/Protocol.h"

class RelayClient;
struct PlayerState;

// Binds a scene object to its networked object: remote calls by method name, the state stream, and the
// relay's destroy. Objects of a template registered here are built from the engine template of the same
// name whenever the relay creates one, on this client or from another.
class NetView : public Component {
public:
    int32_t viewId = 0;
    int32_t ownerActor = 0;
    bool isRoomObject = false;
    bool ownershipTransferred = false;

    // Makes the relay build objects of this template from the engine template of the same name.
    static void RegisterTemplate(RelayClient &relay, const std::string &templateName);
    // The scene object of a view on this client; nullptr when none.
    static GameObject *Find(int32_t viewId);

    bool IsMine() const;
    // The relay player that owns the object; nullptr for a room object or a gone owner.
    const PlayerState *Owner() const;
    void RPC(const std::string &method, wire::RpcTarget target, wire::Value::Array args = {});
    void OnRpc(const std::string &method, std::function<void(const RpcCall &)> receiver);
    void OnStream(std::function<void(const wire::Value::Array &)> receiver) { streamReceiver = std::move(receiver); }
    void SendStream(wire::Value::Array values);

    void OnDestroy() override;

private:
    void Bind(const NetObject &object);
    void ReceiveRpc(const RpcCall &call);

    std::map<std::string, std::function<void(const RpcCall &)>> receivers;
    std::function<void(const wire::Value::Array &)> streamReceiver;
    bool goneFromRelay = false;
    static inline std::map<int32_t, Ref<GameObject>> views;
};
