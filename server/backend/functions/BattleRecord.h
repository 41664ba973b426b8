#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "server/relay/BattleLedger.h"

// A battle room as the relay recorded it, read the way the battle's rules read it: the mode, the counters
// that decide the end and the player's own properties. Every value the relay holds came from some client,
// so these are facts about what was written in the room, bounded by the server's own clock.
class BattleRecord {
public:
    BattleRecord(BattleRoomRecord room, const std::string &playerId, double now);

    const BattleRoomRecord &Room() const { return room; }
    // The room and its creation time: a room name can be used again by a later room.
    std::string Key() const;
    const BattleMemberRecord *Member() const { return memberIndex < 0 ? nullptr : &room.members[memberIndex]; }
    std::string Mode() const;
    bool Teams() const { return Mode() == "1x1" || Mode() == "team"; }
    int RoomInt(const char *key) const;
    int MemberInt(const char *key) const;
    // The member's side: none 0, red 1, blue 2.
    int Team() const;
    bool MemberAlive() const { return MemberInt("Alive") != 0; }

    // Seconds of the relay's clock since the room closed for the battle; < 0 while it is open.
    double SinceClosed() const;
    double SinceCreated() const { return now - room.createdAt; }
    // From the room's closing: the wait for the battle start and one aim phase, before which no tank can
    // have died and no battle can have ended.
    double EarliestEnd() const;
    // From the room's closing: when every round has been played.
    double RoundsEnd() const;

    // The side the counters make the winner now: blue when red has no tank left (a count of 0 or less), red
    // when blue has none; 0 while both still have tanks. Blue on both.
    int WinnerByElimination() const;

    static constexpr double SecondsPerTurn = 5;
    // The relay's and the clients' frames differ; a check by the clock allows this much.
    static constexpr double ClockSlack = 2;

private:
    BattleRoomRecord room;
    std::ptrdiff_t memberIndex = -1;
    double now;
};
