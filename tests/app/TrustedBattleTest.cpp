// A battle through tanks-server is paid from the relay's record of it: the two games' results are accepted,
// and a result forged for the same battle afterwards, over the backend's API with a valid ticket, is refused.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "TwoProcessFixture.h"
#include "server/backend/SqliteDatabase.h"

using namespace twoprocess;
using nlohmann::json;

namespace {
using TrustedBattleTest = TwoProcessFixture;

// A hostile client: its own HTTP calls with the account's ticket, no game.
struct ApiClient {
    httplib::Client http;
    std::string ticket;
    ApiClient(int port, const std::string &device) : http("127.0.0.1", port) {
        json login = Call("LoginWithDeviceId", {{"deviceId", device}, {"createAccount", false}});
        ticket = login["data"].value("sessionTicket", std::string());
    }
    json Call(const std::string &operation, const json &body) {
        httplib::Headers headers;
        if (!ticket.empty())
            headers.emplace("X-Session-Ticket", ticket);
        auto reply = http.Post("/api/" + operation, headers, body.dump(), "application/json");
        return reply && reply->status == 200 ? json::parse(reply->body, nullptr, false) : json();
    }
    std::string Function(const std::string &name, const json &arguments) {
        json reply = Call("ExecuteFunction", {{"name", name}, {"arguments", arguments}});
        return reply["data"]["result"].value("messageValue", std::string("(no answer)"));
    }
};

// Per device: the outcomes the server gave its "FinishRound" calls, and its statistics.
struct Store {
    std::map<std::string, std::vector<std::string>> finishOutcomes;
    std::map<std::string, std::map<std::string, int64_t>> statistics;
};

Store ReadStore(const fs::path &file) {
    Store store;
    SqliteDatabase db(file.string());
    SqliteStatement events = db.Query("SELECT a.device_id, e.outcome FROM function_events e JOIN accounts a "
                                      "ON a.seq = e.account WHERE e.function_name = 'FinishRound'");
    while (events.Step())
        store.finishOutcomes[events.Text(0)].push_back(events.Text(1));
    SqliteStatement stats =
        db.Query("SELECT a.device_id, s.name, s.value FROM statistics s JOIN accounts a ON a.seq = s.account");
    while (stats.Step())
        store.statistics[stats.Text(0)][stats.Text(1)] = stats.Int(2);
    return store;
}
} // namespace

TEST_F(TrustedBattleTest, TheBattlesResultsArePaidAndAForgedResultForItIsRefused) {
    Run run;
    PlayBattle(run);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(run.aExit, 0) << run.aLog;
    ASSERT_EQ(run.bExit, 0) << run.bLog;
    std::optional<Outcome> aSaw = BattleOver(run.aLog), bSaw = BattleOver(run.bLog);
    ASSERT_TRUE(aSaw && bSaw) << run.aLog << run.bLog;
    ASSERT_NE(aSaw->result, bSaw->result);
    const std::string winner = aSaw->result == "win" ? "device-a" : "device-b";
    const std::string loser = winner == "device-a" ? "device-b" : "device-a";

    // Both results agreed with the relay's record of the room and were paid.
    fs::path file = dir / "server" / "server.sqlite";
    Store before = ReadStore(file);
    for (const std::string &device : {winner, loser})
        EXPECT_EQ(before.finishOutcomes[device], std::vector<std::string>{"GOOD"}) << device;
    EXPECT_EQ(before.statistics[winner]["Wins"], 1);
    EXPECT_EQ(before.statistics[loser]["Losses"], 1);
    EXPECT_EQ(before.statistics[loser]["Wins"], 0);

    // The loser's account, from a client of its own, claims the win of the same battle, its crates, and a
    // new start of it: every call is refused.
    ApiClient forger(run.port, loser);
    ASSERT_FALSE(forger.ticket.empty());
    EXPECT_EQ(forger.Function("FinishRound", {{"RoundDmg", 99999}, {"RoundKills", 7}, {"RoundRslt", "win"},
                                              {"RoundGun", "PaperGun"}}),
              "ALREADY_SAVED");
    EXPECT_EQ(forger.Function("UpdateFinishRound", {{"RoundRslt", "win"}}), "NOTHING_TO_UPDATE");
    EXPECT_EQ(forger.Function("GetGoldsInBattle", {{"Golds", 1000}}), "NO_BATTLE");
    json inventory = forger.Call("GetUserInventory", json::object());
    ASSERT_FALSE(inventory["data"]["items"].empty()) << inventory.dump();
    std::string gun = inventory["data"]["items"][0]["instanceId"];
    EXPECT_EQ(forger.Function("BreakWeapon", {{"InstanceItemID", gun}}), "NO_BATTLE");

    // The ad service beside the backend, on the server's time scale: a view reported watched at once is not
    // complete; one reported after the video's length (3 s of scaled time) is.
    auto view = [&](double realSeconds) {
        json open = forger.Call("OpenAdView", {{"placement", "GetX4Reward"}});
        std::this_thread::sleep_for(std::chrono::duration<double>(realSeconds));
        json finish = forger.Call("FinishAdView", {{"viewId", open["data"].value("viewId", "")}, {"watched", true}});
        return finish["data"].value("completed", false);
    };
    EXPECT_FALSE(view(0.0));
    EXPECT_TRUE(view(3.0 / std::stod(TimeScale) + 0.2));

    run.server->Signal(SIGTERM);
    EXPECT_EQ(run.server->WaitFor(10), 0);
    Store after = ReadStore(file);
    EXPECT_EQ(after.statistics, before.statistics);
}
