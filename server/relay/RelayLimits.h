#pragma once
#include <cstddef>
#include <cstdint>

#include "relay/wire/Reader.h"

// What one client may make the relay hold or do. A message past a limit is refused with a logged error and
// changes nothing; the game stays far inside every one of them (a battle room has 8 players, about 15
// properties each and a dozen of its own, a few dozen live objects, a view block or two per player).
struct RelayLimits {
    // A client's message payload; a longer frame on a stream drops that connection.
    uint32_t maxMessageBytes = 64 * 1024;
    // Within one message: elements of an array, list or map, nested arrays, and values in all.
    wire::DecodeLimits decode{256, 4, 4096};
    // The application version text of a Hello, and a room's name.
    size_t maxVersionBytes = 64;
    size_t maxRoomNameBytes = 64;
    // Players in one room, also when its creator asked for no limit.
    size_t maxPlayersPerRoom = 32;
    // Keys of the room's own properties, and of each player's.
    size_t maxPropertiesPerRoom = 64;
    size_t maxPropertiesPerPlayer = 64;
    // Everything a room keeps for its players (properties, seats, cached objects), in stored bytes.
    size_t maxRoomStateBytes = 1024 * 1024;
    // Networked objects that exist in one room at a time.
    size_t maxObjectsPerRoom = 1024;
    // View id blocks one player may hold in a room, and a room may hand out over its life (view ids are int32).
    size_t maxViewBlocksPerActor = 64;
    size_t maxViewBlocksPerRoom = 65536;
};
