#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RelayBattleLedger.h"
#include "relay/wire/Protocol.h"

// One player's seat in a room on the server.
struct RoomSeat {
    uint64_t peer = 0;
    std::string nickName;
    wire::PropertyMap properties;
    std::vector<int32_t> viewBlocks; // first id of each block handed to this player
};

// A room of the relay server: flags, properties, players by actor number and the creation events
// of the networked objects that still exist, in creation order, for joiners.
class ServerRoom {
public:
    static constexpr int32_t viewBlockSize = 1000;

    std::string name;
    uint64_t order = 0; // creation order, for oldest-first matchmaking
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    wire::PropertyMap properties;
    std::vector<std::string> lobbyKeys;
    std::map<int32_t, RoomSeat> seats;
    int32_t masterActor = 0;
    int32_t nextActor = 1;
    int32_t nextViewBlock = 1;
    std::vector<wire::ObjectCreated> objects;
    RelayBattleLedger::RoomHandle record;

    bool IsFull() const { return maxPlayers != 0 && seats.size() >= maxPlayers; }
    // Open, visible, not full, the same size when one is asked for, and every expected key is
    // lobby-visible with an equal value of the same type.
    bool MatchesRandom(const wire::PropertyMap &expected, uint8_t expectedMaxPlayers) const;
    // The lowest actor other than the one leaving, or 0 when nobody stays.
    int32_t Successor(int32_t leaving) const;
    // The actor that may act for the object: its owner, or the master for a room-owned object.
    int32_t Controller(const wire::ObjectCreated &object) const;
    wire::ObjectCreated *FindObject(int32_t viewId);
    bool OwnsViewId(int32_t actor, int32_t viewId) const;
    int32_t AllocateViewBlock(int32_t actor);
    wire::Joined Snapshot(int32_t forActor, double serverTime) const;
};
