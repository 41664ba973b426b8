#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/LifeGuard.h"
#include "relay/wire/Value.h"

// A networked object as the relay knows it. The game binds it to a scene object through the
// instantiate handler of its template and the hooks that handler returns.
struct NetObject {
    int32_t viewId = 0;
    std::string templateName;
    int32_t ownerActor = 0; // 0: owned by the room, controlled by the master client
    int32_t creatorActor = 0;
    bool isRoomObject = false;
    bool ownershipTransferred = false;
    bool isMine = false; // this client controls it: its owner, or the master for a room object
    wire::Vec3 position;
    wire::Quat rotation;
    uint8_t group = 0;
    wire::Value::Array data;
    wire::Value::Array lastStream; // the latest state stream values received
};

struct RpcCall {
    int32_t viewId = 0;
    std::string method;
    wire::Value::Array args;
    int32_t senderActor = 0;
};

// What the game does when something happens to one of its networked objects. Hooks whose guard
// has died are skipped.
struct ViewHooks {
    LifeGuard guard;
    std::function<void(const RpcCall &call)> onRpc;
    std::function<void(const wire::Value::Array &values, int32_t senderActor)> onStream;
    std::function<void(int32_t newOwner, int32_t previousOwner)> onOwnerChanged;
    std::function<void()> onDestroyed;
};

// Creates the scene object for a networked object of one template; called at once for objects
// this client creates, and at the dispatch point for the others'.
using InstantiateHandler = std::function<ViewHooks(const NetObject &object)>;
