#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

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
//
// The state stream is the concatenation of every part a component added, in the order added, after the
// pose when syncTransform is set. The controller sends it every sendInterval seconds.
class NetView : public Component {
public:
    using StreamWriter = std::function<void(wire::Value::Array &out)>;
    // Reads its values from `in` starting at `at` and moves `at` past them.
    using StreamReader = std::function<void(const wire::Value::Array &in, size_t &at)>;

    int32_t viewId = 0;
    int32_t ownerActor = 0;
    bool isRoomObject = false;
    bool ownershipTransferred = false;
    bool syncTransform = false;
    float sendInterval = 0.05f;
    // What its creator handed along with the creation; the same on every client.
    wire::Value::Array instantiationData;

    // Makes the relay build objects of this template from the engine template of the same name.
    static void RegisterTemplate(RelayClient &relay, const std::string &templateName);
    // The scene object of a view on this client; nullptr when none.
    static GameObject *Find(int32_t viewId);
    // The view id of an object's view, or -999 when it has none.
    static int32_t IdOf(const GameObject *go);

    bool IsMine() const;
    // Created by a player's client and never handed over: false for room objects (bots).
    bool IsPlayerOwned() const { return !isRoomObject && !ownershipTransferred && ownerActor != 0; }
    // The relay player that owns the object; nullptr for a room object or a gone owner.
    const PlayerState *Owner() const;
    void RPC(const std::string &method, wire::RpcTarget target, wire::Value::Array args = {});
    void OnRpc(const std::string &method, std::function<void(const RpcCall &)> receiver);
    void AddStream(StreamWriter writer, StreamReader reader);
    // Stream readers: the value at `at` when it has the type, else the fallback; `at` moves on either way.
    static int32_t ReadInt(const wire::Value::Array &in, size_t &at, int32_t fallback);
    static float ReadFloat(const wire::Value::Array &in, size_t &at, float fallback);
    static bool ReadBool(const wire::Value::Array &in, size_t &at, bool fallback);
    // Sends the stream now (also done on the send interval).
    void SendStream();
    // Destroys the object through the relay (its owner only); a view the relay does not know is
    // destroyed locally.
    void NetDestroy();

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Bind(const NetObject &object);
    void ReceiveRpc(const RpcCall &call);
    void ReceiveStream(const wire::Value::Array &values);

    std::map<std::string, std::function<void(const RpcCall &)>> receivers;
    std::vector<std::pair<StreamWriter, StreamReader>> streams;
    float sinceSend = 0;
    bool goneFromRelay = false;
    static inline std::map<int32_t, Ref<GameObject>> views;
};
