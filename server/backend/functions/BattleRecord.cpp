/*
 * Answers the battle rules' questions from one room record, one player's entry in it and one clock
 * reading, all fixed at construction. Properties are looked up by key on each call, and a missing
 * or differently typed one reads as 0 or an empty text instead of failing. The time methods turn
 * the mode into seconds after the room's closing, to compare with SinceClosed.
 */
#include "BattleRecord.h"

#include <algorithm>

namespace {
int IntOf(const wire::PropertyMap &map, const char *key) {
    auto found = map.find(key);
    if (found == map.end())
        return 0;
    if (const int32_t *value = found->second.Get<int32_t>())
        return *value;
    if (const uint8_t *value = found->second.Get<uint8_t>())
        return *value;
    return 0;
}
} // namespace

// The entry is kept as an index, which stays right when the object is moved or copied with its
// room; a pointer would not.
BattleRecord::BattleRecord(BattleRoomRecord record, const std::string &playerId, double now)
    : room(std::move(record)), now(now) {
    // The last entry is the player's current or latest stay in the room.
    for (size_t i = 0; i < room.members.size(); ++i)
        if (room.members[i].playerId == playerId)
            memberIndex = static_cast<std::ptrdiff_t>(i);
}

std::string BattleRecord::Key() const {
    return room.room + "@" + std::to_string(room.createdAt);
}

std::string BattleRecord::Mode() const {
    auto found = room.properties.find("MatchName");
    const std::string *text = found == room.properties.end() ? nullptr : found->second.Get<std::string>();
    return text ? *text : "";
}

int BattleRecord::RoomInt(const char *key) const {
    return IntOf(room.properties, key);
}

int BattleRecord::MemberInt(const char *key) const {
    return Member() ? IntOf(Member()->properties, key) : 0;
}

int BattleRecord::Team() const {
    return MemberInt("team");
}

double BattleRecord::SinceClosed() const {
    return room.closedAt < 0 ? -1 : now - room.closedAt;
}

double BattleRecord::EarliestEnd() const {
    double startDelay = Mode() == "dm" ? 14.5 : 18;
    return startDelay + SecondsPerTurn - ClockSlack;
}

double BattleRecord::RoundsEnd() const {
    std::string mode = Mode();
    // For "team" the end is 18 + 16 * 10 - 5 - 2 = 171 s, for "dm" 14.5 + 260 - 7 = 267.5 s.
    int rounds = mode == "1x1" ? 17 : mode == "team" ? 16 : mode == "dm" ? 26 : 0;
    double startDelay = mode == "dm" ? 14.5 : 18;
    // A round is both phases; the last one may end up to a phase early on the slowest frame.
    return startDelay + rounds * 2 * SecondsPerTurn - SecondsPerTurn - ClockSlack;
}

int BattleRecord::WinnerByElimination() const {
    // A missing counter reads as 0, so it counts as a side without tanks.
    bool redGone = RoomInt("RedTeamPlayers") <= 0, blueGone = RoomInt("BlueTeamPlayers") <= 0;
    if (redGone)
        return 2;
    return blueGone ? 1 : 0;
}
