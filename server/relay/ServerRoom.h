#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PeerSink.h"
#include "RelayBattleLedger.h"
#include "RelayLimits.h"
#include "relay/wire/Protocol.h"

// One player's seat in a room on the server.
struct RoomSeat {
    uint64_t peer = 0;
    std::shared_ptr<PeerSink> sink;
    std::string nickName;
    wire::PropertyMap properties;
    std::vector<int32_t> viewBlocks; // first id of each block handed to this player
};

// A room of the relay server: flags, properties, players by actor number and the creation events
// of the networked objects that still exist, in creation order, for joiners. Every room has its own
// lock (mutex), held for all that is done in it, so rooms never wait for each other; the lobby that
// lists rooms by version is the server's. Members below are guarded by mutex unless noted.
class ServerRoom {
public:
    static constexpr int32_t viewBlockSize = 1000;

    ServerRoom(std::string version, std::string name, uint64_t order)
        : version(std::move(version)), name(std::move(name)), order(order) {}

    std::mutex mutex;
    const std::string version;
    const std::string name;
    const uint64_t order; // creation order, for oldest-first matchmaking
    // The last player has left: the room is on its way out of the lobby and takes nobody in.
    bool ended = false;
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    wire::PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    std::map<int32_t, RoomSeat> seats;
    int32_t masterActor = 0;
    int32_t nextActor = 1;
    std::vector<wire::ObjectCreated> objects;
    RelayBattleLedger::RoomHandle record;
    // What the room keeps for its players, in stored bytes (see wire::StoredBytes).
    size_t stateBytes = 0;

    bool IsFull(const RelayLimits &limits) const;
    // Open, visible, not full, the same size when one is asked for, and every expected key is
    // lobby-visible with an equal value of the same type.
    bool MatchesRandom(const wire::PropertyMap &expected, uint8_t expectedMaxPlayers, const RelayLimits &limits) const;
    // The lowest actor other than the one leaving, or 0 when nobody stays.
    int32_t Successor(int32_t leaving) const;
    // The actor that may act for the object: its owner, or the master for a room-owned object.
    int32_t Controller(const wire::ObjectCreated &object) const;
    wire::ObjectCreated *FindObject(int32_t viewId);
    bool OwnsViewId(int32_t actor, int32_t viewId) const;
    // The first id of a new block for the actor, or 0 when the actor or the room has had its share.
    int32_t AllocateViewBlock(int32_t actor, const RelayLimits &limits);
    wire::Joined Snapshot(int32_t forActor, double serverTime) const;

    // What a seat or a cached object holds, as counted in stateBytes.
    static size_t StoredBytes(const RoomSeat &seat);
    static size_t StoredBytes(const wire::ObjectCreated &object);
    // The change in stored bytes and the key count after writing `changes` into `target` (nulls remove).
    struct WriteCost {
        size_t keys = 0;
        int64_t bytes = 0;
    };
    static WriteCost CostOf(const wire::PropertyMap &target, const wire::PropertyMap &changes);

private:
    int32_t viewBlocksHanded = 0;
};
