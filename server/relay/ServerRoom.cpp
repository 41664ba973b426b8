/*
 * Answers questions about one room's state and hands out view id blocks. Nothing here locks the
 * mutex, so the caller must hold it around calls that read or change a room. AllocateViewBlock is
 * the one method that changes the room itself, recording each block in the actor's seat, where
 * OwnsViewId later looks it up. The size functions only measure and leave stateBytes untouched.
 */
#include "ServerRoom.h"

#include <algorithm>

bool ServerRoom::IsFull(const RelayLimits &limits) const {
    return seats.size() >= limits.maxPlayersPerRoom || (maxPlayers != 0 && seats.size() >= maxPlayers);
}

// An empty `expected` puts no condition on properties.
bool ServerRoom::MatchesRandom(const wire::PropertyMap &expected, uint8_t expectedMaxPlayers,
                               const RelayLimits &limits) const {
    if (ended || !isOpen || !isVisible || IsFull(limits))
        return false;
    // The sizes must be equal, so a room with maxPlayers 0 (no limit of its own) does not match a
    // request for 4.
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
    // The map is sorted by actor number, so the first one that is not leaving is the lowest.
    for (const auto &[actor, seat] : seats)
        if (actor != leaving)
            return actor;
    return 0;
}

int32_t ServerRoom::Controller(const wire::ObjectCreated &object) const {
    return object.owner != wire::roomActor ? object.owner : masterActor;
}

// The pointer goes into the `objects` vector: adding or erasing objects can invalidate it.
wire::ObjectCreated *ServerRoom::FindObject(int32_t viewId) {
    auto it = std::find_if(objects.begin(), objects.end(), [viewId](const auto &o) { return o.viewId == viewId; });
    return it == objects.end() ? nullptr : &*it;
}

bool ServerRoom::OwnsViewId(int32_t actor, int32_t viewId) const {
    auto it = seats.find(actor);
    if (it == seats.end())
        return false;
    // A block starting at 2000 covers ids 2000 to 2999.
    for (int32_t first : it->second.viewBlocks)
        if (viewId >= first && int64_t(viewId) - first < viewBlockSize)
            return true;
    return false;
}

int32_t ServerRoom::AllocateViewBlock(int32_t actor, const RelayLimits &limits) {
    auto seat = seats.find(actor);
    if (seat == seats.end() || seat->second.viewBlocks.size() >= limits.maxViewBlocksPerActor ||
        size_t(viewBlocksHanded) >= limits.maxViewBlocksPerRoom)
        return 0;
    // Blocks start at 1000; the room's cap keeps the last one far inside int32.
    int64_t first = (int64_t(viewBlocksHanded) + 1) * viewBlockSize;
    if (first + viewBlockSize > INT32_MAX)
        return 0;
    // This count never goes down, so ids are not reused after a player leaves, and the room's cap
    // applies to all blocks ever handed out.
    ++viewBlocksHanded;
    seat->second.viewBlocks.push_back(static_cast<int32_t>(first));
    return static_cast<int32_t>(first);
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

size_t ServerRoom::StoredBytes(const RoomSeat &seat) {
    return sizeof(RoomSeat) + seat.nickName.size() + wire::StoredBytes(seat.properties);
}

size_t ServerRoom::StoredBytes(const wire::ObjectCreated &object) {
    size_t bytes = sizeof(wire::ObjectCreated) + object.templateName.size();
    for (const auto &value : object.data)
        bytes += wire::StoredBytes(value);
    return bytes;
}

// Writes nothing, so a caller can check the result first. Replacing a 40-byte entry with a 25-byte
// one gives bytes -15 and the same key count; a null for an absent key changes neither.
ServerRoom::WriteCost ServerRoom::CostOf(const wire::PropertyMap &target, const wire::PropertyMap &changes) {
    WriteCost cost;
    cost.keys = target.size();
    for (const auto &[key, value] : changes) {
        auto old = target.find(key);
        if (old != target.end()) {
            cost.bytes -= static_cast<int64_t>(wire::StoredBytes(key, old->second));
            if (value.IsNull())
                --cost.keys;
        } else if (!value.IsNull()) {
            ++cost.keys;
        }
        if (!value.IsNull())
            cost.bytes += static_cast<int64_t>(wire::StoredBytes(key, value));
    }
    return cost;
}
