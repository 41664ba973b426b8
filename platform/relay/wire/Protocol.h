#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Reader.h"
#include "Value.h"

// The relay's messages. A frame on a stream transport is a 4-byte little-endian payload length
// followed by the payload; the payload is one message: a type byte (its index in Message) and
// its fields in declaration order.
namespace wire {

// Actor number 0 names the room itself (room properties, room-owned objects).
constexpr int32_t roomActor = 0;
constexpr uint32_t maxFrameSize = 1u << 20;

enum class RpcTarget : uint8_t { All, Others };
enum class Request : uint8_t { CreateRoom = 1, JoinRandom = 2, Hello = 3 };
enum class ErrorCode : int32_t { NoMatch = 2, NameTaken = 3, Refused = 5, NotAuthenticated = 6 };

// Client to server.

struct Hello {
    std::string version;
    double clientTime = 0;
    // The player's backend session ticket; a relay that checks identities refuses the Hello without a valid one.
    std::string ticket;
    template <class A> void Fields(A &a) { a(version), a(clientTime), a(ticket); }
};

struct CreateRoom {
    std::string name; // empty: the server names the room
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0; // 0: no limit
    PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    std::string nickName;
    PropertyMap playerProperties;
    template <class A> void Fields(A &a) {
        a(name), a(isOpen), a(isVisible), a(maxPlayers), a(properties), a(lobbyKeys), a(nickName), a(playerProperties);
    }
};

struct JoinRandom {
    PropertyMap expected;
    uint8_t expectedMaxPlayers = 0; // 0: any size
    std::string nickName;
    PropertyMap playerProperties;
    template <class A> void Fields(A &a) { a(expected), a(expectedMaxPlayers), a(nickName), a(playerProperties); }
};

struct LeaveRoom {
    template <class A> void Fields(A &) {}
};

struct SetProperties {
    int32_t actor = roomActor;
    PropertyMap changes;
    template <class A> void Fields(A &a) { a(actor), a(changes); }
};

// Adds delta to an int32 property (absent counts as 0); the result goes to everyone, the writer too.
struct AddInt {
    int32_t actor = roomActor;
    std::string key;
    int32_t delta = 0;
    template <class A> void Fields(A &a) { a(actor), a(key), a(delta); }
};

struct SetRoomFlags {
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    template <class A> void Fields(A &a) { a(isOpen), a(isVisible), a(maxPlayers); }
};

struct Rpc {
    int32_t viewId = 0;
    std::string method;
    uint8_t target = static_cast<uint8_t>(RpcTarget::All);
    Value::Array args;
    template <class A> void Fields(A &a) { a(viewId), a(method), a(target), a(args); }
};

struct Instantiate {
    int32_t viewId = 0; // taken from a block the server handed to the sender
    std::string templateName;
    Vec3 position;
    Quat rotation;
    uint8_t group = 0;
    Value::Array data;
    bool roomObject = false;
    template <class A> void Fields(A &a) {
        a(viewId), a(templateName), a(position), a(rotation), a(group), a(data), a(roomObject);
    }
};

struct Destroy {
    int32_t viewId = 0;
    template <class A> void Fields(A &a) { a(viewId); }
};

struct TransferOwnership {
    int32_t viewId = 0;
    int32_t newOwner = roomActor;
    template <class A> void Fields(A &a) { a(viewId), a(newOwner); }
};

struct Stream {
    int32_t viewId = 0;
    Value::Array values;
    template <class A> void Fields(A &a) { a(viewId), a(values); }
};

struct TimeRequest {
    double clientTime = 0;
    template <class A> void Fields(A &a) { a(clientTime); }
};

struct RequestViewBlock {
    template <class A> void Fields(A &) {}
};

// Server to client.

struct Welcome {
    double clientTime = 0; // echoed from Hello
    double serverTime = 0;
    std::string region;
    template <class A> void Fields(A &a) { a(clientTime), a(serverTime), a(region); }
};

struct Error {
    uint8_t request = 0;
    int32_t code = 0;
    std::string message;
    template <class A> void Fields(A &a) { a(request), a(code), a(message); }
};

struct PlayerInfo {
    int32_t actor = 0;
    std::string nickName;
    PropertyMap properties;
    template <class A> void Fields(A &a) { a(actor), a(nickName), a(properties); }
};

// The room as the joiner finds it; cached objects follow as ObjectCreated messages.
struct Joined {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::vector<PlayerInfo> players;
    double serverTime = 0;
    // The joiner's first view ids, so it can create objects before anything else arrives.
    int32_t viewBlockFirst = 0;
    int32_t viewBlockCount = 0;
    template <class A> void Fields(A &a) {
        a(name), a(isOpen), a(isVisible), a(maxPlayers), a(properties), a(lobbyKeys), a(localActor), a(masterActor),
            a(players), a(serverTime), a(viewBlockFirst), a(viewBlockCount);
    }
};

struct Left {
    template <class A> void Fields(A &) {}
};

struct PlayerEntered {
    PlayerInfo player;
    template <class A> void Fields(A &a) { a(player); }
};

struct PlayerLeft {
    int32_t actor = 0;
    template <class A> void Fields(A &a) { a(actor); }
};

struct MasterChanged {
    int32_t actor = 0;
    template <class A> void Fields(A &a) { a(actor); }
};

struct PropertiesChanged {
    int32_t actor = roomActor;
    int32_t sender = 0;
    PropertyMap changes;
    template <class A> void Fields(A &a) { a(actor), a(sender), a(changes); }
};

struct RoomFlags {
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    template <class A> void Fields(A &a) { a(isOpen), a(isVisible), a(maxPlayers); }
};

struct RpcEvent {
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string method;
    Value::Array args;
    template <class A> void Fields(A &a) { a(sender), a(viewId), a(method), a(args); }
};

struct ObjectCreated {
    int32_t viewId = 0;
    std::string templateName;
    int32_t owner = roomActor;
    int32_t creator = 0;
    bool roomObject = false;
    bool ownershipTransferred = false;
    Vec3 position;
    Quat rotation;
    uint8_t group = 0;
    Value::Array data;
    template <class A> void Fields(A &a) {
        a(viewId), a(templateName), a(owner), a(creator), a(roomObject), a(ownershipTransferred), a(position),
            a(rotation), a(group), a(data);
    }
};

struct ObjectDestroyed {
    int32_t viewId = 0;
    template <class A> void Fields(A &a) { a(viewId); }
};

struct OwnerChanged {
    int32_t viewId = 0;
    int32_t owner = roomActor;
    template <class A> void Fields(A &a) { a(viewId), a(owner); }
};

struct StreamEvent {
    int32_t sender = 0;
    int32_t viewId = 0;
    Value::Array values;
    template <class A> void Fields(A &a) { a(sender), a(viewId), a(values); }
};

struct TimeReply {
    double clientTime = 0;
    double serverTime = 0;
    template <class A> void Fields(A &a) { a(clientTime), a(serverTime); }
};

// View ids [first, first + count) are the receiver's to give to the objects it creates.
struct ViewBlock {
    int32_t first = 0;
    int32_t count = 0;
    template <class A> void Fields(A &a) { a(first), a(count); }
};

// The type byte of a message is its index here: append new messages at the end.
using Message =
    std::variant<Hello, CreateRoom, JoinRandom, LeaveRoom, SetProperties, AddInt, SetRoomFlags, Rpc, Instantiate,
                 Destroy, TransferOwnership, Stream, TimeRequest, RequestViewBlock, Welcome, Error, Joined, Left,
                 PlayerEntered, PlayerLeft, MasterChanged, PropertiesChanged, RoomFlags, RpcEvent, ObjectCreated,
                 ObjectDestroyed, OwnerChanged, StreamEvent, TimeReply, ViewBlock>;

// Encodes and decodes message payloads and stream frames.
class Protocol {
public:
    static std::vector<uint8_t> Encode(const Message &message);
    // The message, or nothing with the reason in error (unknown type, truncated, trailing bytes, over a limit).
    static std::optional<Message> Decode(const uint8_t *data, size_t size, std::string &error,
                                         const DecodeLimits &limits = {});
    static std::optional<Message> Decode(const std::vector<uint8_t> &payload, std::string &error) {
        return Decode(payload.data(), payload.size(), error);
    }
    // Payload with its length prefix, ready for a stream transport.
    static std::vector<uint8_t> Frame(const std::vector<uint8_t> &payload);
    static const char *Name(const Message &message);
    static const char *Name(size_t typeIndex);
};

} // namespace wire
