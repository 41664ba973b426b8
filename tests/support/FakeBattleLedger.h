#pragma once
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/relay/BattleLedger.h"

// The relay's record of battle rooms as a test writes it: rooms with their members, properties and times,
// on a clock the test moves. Stands in for the relay wherever a backend checks battles.
class FakeBattleLedger : public BattleLedger {
public:
    double Now() const override {
        std::lock_guard lock(mutex);
        return now;
    }
    std::optional<BattleRoomRecord> LatestRoomOf(const std::string &playerId) const override {
        std::lock_guard lock(mutex);
        for (auto room = rooms.rbegin(); room != rooms.rend(); ++room)
            for (const BattleMemberRecord &member : room->members)
                if (member.playerId == playerId)
                    return *room;
        return std::nullopt;
    }

    void Advance(double seconds) {
        std::lock_guard lock(mutex);
        now += seconds;
    }

    // A room of the mode holding the players (with the counters its master seeds), created now and closed for
    // the battle at once; each player gets the starting player properties and, in "1x1" and "team", the
    // sides blue, red, blue, ... in order.
    void OpenBattle(const std::string &mode, const std::vector<std::string> &players) {
        std::lock_guard lock(mutex);
        BattleRoomRecord room;
        room.room = "room-" + std::to_string(rooms.size() + 1);
        room.maxPlayers = mode == "1x1" ? 2 : 8;
        room.createdAt = now;
        room.closedAt = now;
        room.properties["MatchName"] = mode;
        if (mode == "dm") {
            room.properties["Players"] = int32_t(room.maxPlayers);
            room.properties["Turns"] = int32_t(26);
        } else {
            int32_t side = room.maxPlayers / 2;
            room.properties["RedTeamPlayers"] = side;
            room.properties["BlueTeamPlayers"] = side;
            room.properties["RedTeamDamage"] = int32_t(0);
            room.properties["BlueTeamDamage"] = int32_t(0);
            room.properties["Turns"] = int32_t(mode == "1x1" ? 17 : 16);
        }
        for (size_t i = 0; i < players.size(); ++i) {
            BattleMemberRecord member;
            member.playerId = players[i];
            member.actor = static_cast<int32_t>(i + 1);
            member.joinedAt = now;
            member.properties = {{"DamageAmount", int32_t(0)}, {"Kills", int32_t(0)}, {"Alive", int32_t(1)}};
            member.properties["team"] = uint8_t(mode == "dm" ? 0 : i % 2 == 0 ? 2 : 1);
            room.members.push_back(member);
        }
        rooms.push_back(room);
    }

    // Changes the latest room under the lock (the backend may read it from another thread).
    template <class Change> void Edit(Change edit) {
        std::lock_guard lock(mutex);
        edit(rooms.back());
    }
    void SetMember(const std::string &playerId, const std::string &key, wire::Value value) {
        Edit([&](BattleRoomRecord &room) {
            for (BattleMemberRecord &member : room.members)
                if (member.playerId == playerId)
                    member.properties[key] = value;
        });
    }
    void SetRoom(const std::string &key, wire::Value value) {
        Edit([&](BattleRoomRecord &room) { room.properties[key] = value; });
    }

private:
    mutable std::mutex mutex;
    double now = 5000;
    std::vector<BattleRoomRecord> rooms;
};
