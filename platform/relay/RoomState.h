#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "relay/wire/Value.h"

// A player of the current room as this client sees it.
struct PlayerState {
    int32_t actorNumber = 0;
    std::string nickName;
    wire::PropertyMap customProperties;
    bool isLocal = false;
    bool isMasterClient = false;
};

// What a new room is created with.
struct RoomOptions {
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0; // 0: no limit
    wire::PropertyMap customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;
};

// The current room: this client's copy, kept in step by the relay.
struct RoomState {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    wire::PropertyMap customProperties;
    std::vector<std::string> lobbyKeys;
    int32_t masterActor = 0;
    std::map<int32_t, PlayerState> players; // by actor number, ascending

    int PlayerCount() const { return static_cast<int>(players.size()); }
    bool HasProperty(const std::string &key) const { return customProperties.contains(key); }
};
