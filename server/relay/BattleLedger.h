#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "relay/wire/Value.h"

// What the relay saw of its battle rooms, kept for the backend so that it pays a battle result only when it
// agrees with the room: who was in it, when it was closed for the battle, and how its counters and players'
// properties stood. Times are on the relay's clock (Now()); only their differences mean anything.

struct BattleMemberRecord {
    std::string playerId; // the backend account that the member's session ticket named
    int32_t actor = 0;
    double joinedAt = 0;
    double leftAt = -1;           // < 0 while the member is in the room
    wire::PropertyMap properties; // the member's player properties as last written
};

struct BattleRoomRecord {
    std::string room;
    uint8_t maxPlayers = 0;
    wire::PropertyMap properties; // the room's properties as last written
    double createdAt = 0;
    double closedAt = -1; // when the room was first closed to joiners; < 0 while it is open
    double endedAt = -1;  // when its last member left; < 0 while anyone is in it
    // Networked objects created in the room, by template name (supply crates among them).
    std::map<std::string, int32_t> created;
    std::vector<BattleMemberRecord> members; // everyone who was in the room, in join order
};

class BattleLedger {
public:
    virtual ~BattleLedger() = default;
    // The relay's clock now, the clock of every time in the records.
    virtual double Now() const = 0;
    // The room the player joined last, as it stands now; nothing when the player joined none within the
    // time the ledger keeps ended rooms.
    virtual std::optional<BattleRoomRecord> LatestRoomOf(const std::string &playerId) const = 0;
};
