// The leaderboard's answers against the store's own ranking, after every kind of change that moves it.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "BackendTestSupport.h"

using nlohmann::json;

namespace {
// The defaulted comparison lets whole rankings be compared as vectors, order included.
struct Row {
    std::string playerId;
    int value;
    bool operator==(const Row &other) const = default;
};

// The ranking straight from the tables: every stored value of an account that is not banned, highest
// first, equal values in account order.
std::vector<Row> StoredRanking(BackendService &service) {
    std::vector<Row> rows;
    service.Inspect([&](BackendStore &store) {
        // Equal values are ordered by the account's sequence number, so the ranking has exactly
        // one valid order even with many ties, and the board can be compared row by row.
        auto statement = store.Database().Query(
            "SELECT a.player_id, s.value FROM statistics s JOIN accounts a ON a.seq = s.account "
            "WHERE s.name = 'AmountDamage' AND a.banned = 0 ORDER BY s.value DESC, s.account ASC");
        while (statement.Step())
            rows.push_back({statement.Text(0), static_cast<int>(statement.Int(1))});
    });
    return rows;
}

// Also checks that positions run on without gaps from firstPosition, which ties must not change:
// two equal values still take two positions.
std::vector<Row> Rows(const json &reply, int64_t firstPosition) {
    std::vector<Row> rows;
    for (const json &entry : reply["data"]["entries"]) {
        EXPECT_EQ(entry["position"].get<int64_t>(), firstPosition++);
        rows.push_back({entry["playerId"], entry["value"]});
    }
    return rows;
}

// The test's own record of a player. The banned flag mirrors the service's state and has to be
// switched together with each SetBanned call.
struct Player {
    std::string device;
    std::string ticket;
    std::string playerId;
    bool banned = false;
};

// The viewer who asks for the board is not among the players, so it is never banned and its ticket
// keeps working. It never gets a damage value either and so stays out of the ranking.
class LeaderboardRankingTest : public ::testing::Test {
protected:
    LeaderboardRankingTest() {
        // {"value", "then"}: sets the damage statistic, then keeps it, refuses or fails.
        s.service.AddFunction("TestSetDamage", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // The value is written before the outcome is chosen, so a refusal or failure always
            // has a write to undo.
            context.SetStatistic("AmountDamage", args.Int("value"));
            std::string then = args.Text("then");
            if (then == "refuse")
                return context.Refuse("OTHER_PROBLEM");
            if (then == "fail")
                throw std::runtime_error("failed on purpose");
            return json{{"messageValue", "GOOD"}};
        });
        viewer = s.Login("viewer");
    }

    Player &NewPlayer() {
        Player &player = players.emplace_back();
        player.device = "player-" + std::to_string(players.size());
        player.ticket = s.Login(player.device);
        player.playerId = s.PlayerId(player.device);
        return player;
    }

    // Every answer of the board agrees with the stored ranking: the whole board, a page from the middle,
    // and each ranked player's own window.
    void ExpectBoardAsStored(const std::string &step) {
        std::vector<Row> stored = StoredRanking(s.service);
        // A page of 100 shows the whole board as long as no more than 100 players are ranked.
        json board = s.Call("GetLeaderboard", viewer, {{"statistic", "AmountDamage"}, {"start", 0}, {"count", 100}});
        EXPECT_EQ(Rows(board, 0), stored) << step;
        // The page covers rows 3 and 4, so at least five rows must exist for the iterators to stay
        // in range.
        if (stored.size() > 4) {
            json page = s.Call("GetLeaderboard", viewer, {{"statistic", "AmountDamage"}, {"start", 3}, {"count", 2}});
            EXPECT_EQ(Rows(page, 3), std::vector<Row>(stored.begin() + 3, stored.begin() + 5)) << step;
        }
        for (const Player &player : players) {
            // A banned player has no working session to ask with.
            if (player.banned)
                continue;
            auto at = std::find_if(stored.begin(), stored.end(), [&](const Row &r) { return r.playerId == player.playerId; });
            json around = s.Call("GetLeaderboardAroundPlayer", player.ticket, {{"statistic", "AmountDamage"}, {"count", 3}});
            if (at == stored.end()) {
                EXPECT_TRUE(around["data"]["entries"].empty()) << step;
                continue;
            }
            int64_t position = at - stored.begin();
            // The window puts the player in the middle and shifts at the ends to stay full. With 8
            // rows, position 0 gives rows 0 to 2 and position 7 starts at min(6, 5) = 5, giving
            // rows 5 to 7. With only 2 rows the start is held at 0 and the end at 2.
            int64_t start =
                std::max<int64_t>(0, std::min<int64_t>(position - 1, static_cast<int64_t>(stored.size()) - 3));
            int64_t end = std::min<int64_t>(start + 3, static_cast<int64_t>(stored.size()));
            EXPECT_EQ(Rows(around, start), std::vector<Row>(stored.begin() + start, stored.begin() + end))
                << step << ", around " << player.playerId;
        }
    }

    BareService s;
    std::string viewer;
    std::deque<Player> players; // references stay valid as players join
};
} // namespace

TEST_F(LeaderboardRankingTest, FollowsWritesUndoneCallsBansAndNewAccounts) {
    for (int i = 0; i < 8; ++i)
        NewPlayer();
    // Nobody holds the statistic yet: an empty board, and nothing ranked to keep.
    ExpectBoardAsStored("empty");
    // The fixed seed repeats the same draws in each run, so a failing step can be reproduced.
    std::mt19937 random(1234);
    for (int step = 0; step < 120; ++step) {
        // A banned player may be drawn as well. The replies of the writes are not checked, since
        // the board is compared with what the tables really hold.
        Player &player = players[random() % players.size()];
        int value = static_cast<int>(random() % 6); // few values: many ties
        std::string what;
        switch (random() % 7) {
        case 0:
        case 1:
            what = "client write";
            s.Call("UpdateStatistics", player.ticket,
                   {{"statistics", {{{"name", "AmountDamage"}, {"value", value}}}}});
            break;
        case 2:
            what = "function write";
            s.Function(player.ticket, "TestSetDamage", {{"value", value}, {"then", "keep"}});
            break;
        case 3:
            what = "refused function write";
            // Kept values lie between 0 and 5, so one of 100 or more that survived its undoing
            // would put the player at the top of the board.
            s.Function(player.ticket, "TestSetDamage", {{"value", value + 100}, {"then", "refuse"}});
            break;
        case 4:
            what = "failed function write";
            s.Function(player.ticket, "TestSetDamage", {{"value", value + 100}, {"then", "fail"}});
            break;
        case 5:
            what = player.banned ? "unban" : "ban";
            ASSERT_TRUE(s.service.SetBanned(player.playerId, !player.banned));
            player.banned = !player.banned;
            if (!player.banned)
                player.ticket = s.Login(player.device); // a ban ends the sessions
            break;
        default:
            what = "new account";
            s.Function(NewPlayer().ticket, "TestSetDamage", {{"value", value}, {"then", "keep"}});
            break;
        }
        // Compares after every fifth step, so that several changes can pile up between two reads,
        // and after each of the last nine.
        if (step % 5 == 0 || step > 110)
            ExpectBoardAsStored("step " + std::to_string(step) + " (" + what + ")");
    }
}

// Writes straight to the store through Inspect, past the service's own operations, once before the
// board is first read and once after.
TEST_F(LeaderboardRankingTest, ChangesMadeBesideTheServiceAreRankedWhenTheBoardIsFirstAsked) {
    Player &a = NewPlayer();
    Player &b = NewPlayer();
    s.service.Inspect([&](BackendStore &store) {
        store.SetStatistic(store.FindAccountByPlayer(a.playerId)->seq, "AmountDamage", 7);
        store.SetStatistic(store.FindAccountByPlayer(b.playerId)->seq, "AmountDamage", 9);
    });
    ExpectBoardAsStored("first ask");
    s.service.Inspect([&](BackendStore &store) {
        // The board has been read by now with b's 9 ahead of a's 7. Raising a to 10 swaps them, so
        // an answer kept from the first read would be wrong.
        store.SetStatistic(store.FindAccountByPlayer(a.playerId)->seq, "AmountDamage", 10);
    });
    ExpectBoardAsStored("after an inspection's write");
}
