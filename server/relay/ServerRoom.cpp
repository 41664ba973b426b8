#include "ServerRoom.h"

#include <algorithm>

bool ServerRoom::MatchesRandom(const wire::PropertyMap &expected, uint8_t expectedMaxPlayers) const {
    if (!isOpen || !isVisible || IsFull())
        return false;
    if (expectedMaxPlayers != 0 && expectedMaxPlayers != maxPlayers)
        return false;
    for (const auto &[key, value] : expected) {
        if (std::find(lobbyKeys.begin(), lobbyKeys.end(), key) == lobbyKeys.end())
            return false;
        auto it = properties.find(key);
        if (it == properties.end() || !(it->second == value))
            return false;
    }
    return true;
}

int32_t ServerRoom::Successor(int32_t leaving) const {
    for (const auto &[actor, seat] : seats)
        if (actor != leaving)
            return actor;
    return 0;
}

int32_t ServerRoom::Controller(const wire::ObjectCreated &object) const {
    return object.owner != wire::roomActor ? object.owner : masterActor;
}

wire::ObjectCreated *ServerRoom::FindObject(int32_t viewId) {
    auto it = std::find_if(objects.begin(), objects.end(), [viewId](const auto &o) { return o.viewId == viewId; });
    return it == objects.end() ? nullptr : &*it;
}

bool ServerRoom::OwnsViewId(int32_t actor, int32_t viewId) const {
    auto it = seats.find(actor);
    if (it == seats.end())
        return false;
    for (int32_t first : it->second.viewBlocks)
        if (viewId >= first && viewId - first < viewBlockSize)
            return true;
    return false;
}

int32_t ServerRoom::AllocateViewBlock(int32_t actor) {
    int32_t first = nextViewBlock * viewBlockSize;
    ++nextViewBlock;
    seats.at(actor).viewBlocks.push_back(first);
    return first;
}

wire::Joined ServerRoom::Snapshot(int32_t forActor, double serverTime) const {
    wire::Joined joined;
    joined.name = name;
    joined.isOpen = isOpen;
    joined.isVisible = isVisible;
    joined.maxPlayers = maxPlayers;
    joined.properties = properties;
    joined.lobbyKeys = lobbyKeys;
    joined.localActor = forActor;
    joined.masterActor = masterActor;
    for (const auto &[actor, seat] : seats)
        joined.players.push_back({actor, seat.nickName, seat.properties});
    joined.serverTime = serverTime;
    return joined;
}
