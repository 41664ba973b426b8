/*
 * Keeps a record of each relay room and finds the one a player joined last. Open creates the
 * record, the calls that follow update it under the room's own lock, and Ended stamps it and
 * queues it for expiry. The map from player id to room and the queue share the ledger's lock.
 * Pruning runs when a room opens or ends, and drops a room from both. Where both locks are held at
 * once, the ledger's is taken first.
 */
#include "RelayBattleLedger.h"

#include <algorithm>
#include <limits>

#include "relay/wire/Protocol.h"

class RelayBattleLedger::Room {
public:
    mutable std::mutex mutex;
    BattleRoomRecord record;
    // Someone in it was identified by a ticket, so the backend may ask for it.
    bool identified = false;

    // Members who left stay in the record, so the leftAt test is what keeps a late write from
    // changing their final properties. The caller must hold the room's lock.
    BattleMemberRecord *Present(int32_t actor) {
        for (auto &member : record.members)
            if (member.actor == actor && member.leftAt < 0)
                return &member;
        return nullptr;
    }
};

namespace {
void Merge(wire::PropertyMap &target, const wire::PropertyMap &changes) {
    for (const auto &[key, value] : changes) {
        if (value.IsNull())
            target.erase(key);
        else
            target[key] = value;
    }
}
} // namespace

RelayBattleLedger::RelayBattleLedger(std::function<double()> clock) : RelayBattleLedger(std::move(clock), Limits{}) {}

RelayBattleLedger::RelayBattleLedger(std::function<double()> clock, Limits limits)
    : clock(std::move(clock)), limits(limits) {}

RelayBattleLedger::~RelayBattleLedger() = default;

double RelayBattleLedger::Now() const {
    return clock();
}

std::optional<BattleRoomRecord> RelayBattleLedger::LatestRoomOf(const std::string &playerId) const {
    if (playerId.empty())
        return std::nullopt;
    RoomHandle room;
    {
        std::lock_guard lock(mutex);
        auto it = latest.find(playerId);
        if (it == latest.end())
            return std::nullopt;
        room = it->second;
    }
    std::lock_guard lock(room->mutex);
    // Pruning waits for a room to open or end, so an expired room can still be in the map and is
    // turned away here.
    if (room->record.endedAt >= 0 && clock() - room->record.endedAt > limits.keepEndedSeconds)
        return std::nullopt;
    return room->record;
}

RelayBattleLedger::RoomHandle RelayBattleLedger::Open(const std::string &name, uint8_t maxPlayers,
                                                      const wire::PropertyMap &properties) {
    auto room = std::make_shared<Room>();
    room->record.room = name;
    room->record.maxPlayers = maxPlayers;
    room->record.createdAt = clock();
    Merge(room->record.properties, properties);
    std::lock_guard lock(mutex);
    PruneLocked(room->record.createdAt);
    return room;
}

void RelayBattleLedger::Joined(const RoomHandle &room, const std::string &playerId, int32_t actor,
                               const wire::PropertyMap &properties) {
    {
        std::lock_guard lock(room->mutex);
        auto &members = room->record.members;
        // An empty id is never matched, so each anonymous join takes a new record. A returning
        // player's record is overwritten and keeps its place in the list.
        auto again = playerId.empty() ? members.end()
                                      : std::find_if(members.begin(), members.end(), [&](const BattleMemberRecord &m) {
                                            return m.playerId == playerId;
                                        });
        BattleMemberRecord *member = nullptr;
        if (again != members.end())
            member = &*again;
        else if (members.size() < limits.maxMembers)
            member = &members.emplace_back();
        if (!member)
            return;
        member->playerId = playerId;
        member->actor = actor;
        member->joinedAt = clock();
        member->leftAt = -1;
        member->properties.clear();
        Merge(member->properties, properties);
        if (playerId.empty())
            return;
        room->identified = true;
    }
    // The room's lock is released by now. PruneLocked takes a room's lock while holding this one,
    // so nesting them the other way round here could deadlock.
    std::lock_guard lock(mutex);
    latest[playerId] = room;
}

void RelayBattleLedger::Left(const RoomHandle &room, int32_t actor) {
    std::lock_guard lock(room->mutex);
    if (auto *member = room->Present(actor))
        member->leftAt = clock();
}

void RelayBattleLedger::PropertiesWritten(const RoomHandle &room, int32_t actor, const wire::PropertyMap &changes) {
    std::lock_guard lock(room->mutex);
    if (actor == wire::roomActor) {
        Merge(room->record.properties, changes);
    } else if (auto *member = room->Present(actor)) {
        Merge(member->properties, changes);
    }
}

void RelayBattleLedger::FlagsChanged(const RoomHandle &room, bool isOpen, uint8_t maxPlayers) {
    std::lock_guard lock(room->mutex);
    room->record.maxPlayers = maxPlayers;
    if (!isOpen && room->record.closedAt < 0)
        room->record.closedAt = clock();
}

void RelayBattleLedger::ObjectCreated(const RoomHandle &room, const std::string &templateName) {
    std::lock_guard lock(room->mutex);
    auto &created = room->record.created;
    auto it = created.find(templateName);
    if (it != created.end()) {
        // The count stays at the int32 maximum instead of overflowing.
        if (it->second < std::numeric_limits<int32_t>::max())
            ++it->second;
    } else if (created.size() < limits.maxTemplateNames) {
        created.emplace(templateName, 1);
    }
}

void RelayBattleLedger::Ended(const RoomHandle &room) {
    double now = clock();
    bool keep = false;
    {
        std::lock_guard lock(room->mutex);
        room->record.endedAt = now;
        keep = room->identified;
    }
    std::lock_guard lock(mutex);
    // A room without an identified member has no entry in latest, so it is not queued and its
    // record goes with the last handle.
    if (keep)
        ended.push_back(room);
    PruneLocked(now);
}

size_t RelayBattleLedger::KeptEndedRooms() const {
    std::lock_guard lock(mutex);
    return ended.size();
}

void RelayBattleLedger::PruneLocked(double now) {
    while (!ended.empty()) {
        // This copy keeps the room alive after pop_front; being declared before roomLock, it is
        // destroyed after the mutex is unlocked.
        RoomHandle oldest = ended.front();
        std::lock_guard roomLock(oldest->mutex);
        bool expired = now - oldest->record.endedAt > limits.keepEndedSeconds;
        // Rooms are queued in end order, so the first one that may stay ends the loop. With the
        // default limits, a room that ended at 100 goes once now is past 3700, or sooner while
        // more than 20000 are queued.
        if (!expired && ended.size() <= limits.maxEndedRooms)
            return;
        ended.pop_front();
        for (const auto &member : oldest->record.members) {
            auto it = latest.find(member.playerId);
            // A player who has since joined another room keeps that newer entry.
            if (it != latest.end() && it->second == oldest)
                latest.erase(it);
        }
    }
}
