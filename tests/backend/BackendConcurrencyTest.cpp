// The service under many callers at once: reads beside the one writer, calls that stay whole.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "server/backend/BackendProtocol.h"

using nlohmann::json;

namespace {
// Zero stands for a reply without an error, so callers can compare with 0. A reply that has
// "error" must carry a numeric "code" inside it.
int ErrorCode(const json &reply) {
    return reply.contains("error") ? reply["error"]["code"].get<int>() : 0;
}

// Reads through GetUserInventory, the same call a client would make, so it sees what a reader sees
// rather than the writer's state. A currency the inventory does not list gives -1, which no
// expected balance here can match by accident.
int Balance(BareService &s, const std::string &ticket, const std::string &code) {
    json inventory = s.Call("GetUserInventory", ticket, json::object());
    for (const json &entry : inventory["data"]["virtualCurrency"])
        if (entry["code"] == code)
            return entry["amount"].get<int>();
    return -1;
}

// A function that holds the writer until it is let go, as a slow write would.
struct HeldWrite {
    // A promise can be set once and throws the second time, so TestHold can run once for each
    // HeldWrite.
    std::promise<void> entered;
    std::promise<void> release;
    // Built from release, and members are initialised in the order they are declared, so release
    // must stay above it.
    std::shared_future<void> released = release.get_future().share();

    // The function keeps a pointer to this object, so the HeldWrite must outlive every call of
    // TestHold.
    void AddTo(BackendService &service) {
        service.AddFunction("TestHold", [this](ServerFunctionContext &context, const FunctionArgs &) {
            // The balance changes before the hold begins. A reader that could see uncommitted work
            // would therefore read 1 instead of 0 while the function waits.
            context.ChangeBalance("PA", 1);
            entered.set_value();
            released.wait();
            return json{{"messageValue", "GOOD"}};
        });
    }
};
} // namespace

TEST(BackendConcurrency, ReadsAndReturningLoginsAreAnsweredWhileAWriteIsUnderWay) {
    BareService s;
    HeldWrite held;
    held.AddTo(s.service);
    std::string writerTicket = s.Login("writer");
    std::string readerTicket = s.Login("reader");
    // This is a write itself, so it has to be done before TestHold takes the writer. It also gives
    // the reader a score for the leaderboard reads below.
    s.Call("UpdateStatistics", readerTicket, json{{"statistics", {{{"name", "AmountDamage"}, {"value", 5}}}}});

    // The async policy matters: a deferred call would not start until get(), and the wait for
    // entered would never end.
    std::future<json> write = std::async(std::launch::async, [&] { return s.Function(writerTicket, "TestHold", {}); });
    // Without this wait the reads could finish before the write had begun, and the test would
    // prove nothing.
    held.entered.get_future().wait();
    // Everything here only reads, so none of it may wait for the write to end.
    std::future<bool> reads = std::async(std::launch::async, [&] {
        bool ok = ErrorCode(s.Call("GetUserData", readerTicket, json::object())) == 0;
        ok = ok && ErrorCode(s.Call("GetUserInventory", readerTicket, json::object())) == 0;
        ok = ok && ErrorCode(s.Call("GetLeaderboard", readerTicket, {{"statistic", "AmountDamage"}, {"count", 3}})) == 0;
        ok = ok && ErrorCode(s.Call("GetLeaderboardAroundPlayer", readerTicket,
                                    {{"statistic", "AmountDamage"}, {"count", 1}})) == 0;
        ok = ok && !s.Login("reader").empty();
        ok = ok && s.service.PlayerOfTicket(readerTicket).has_value();
        // The write is not committed yet: a read sees the balance before it.
        return ok && Balance(s, writerTicket, "PA") == 0;
    });
    bool answered = reads.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Released before any check and whether or not the reads answered. Both futures come from
    // std::async and block in their destructors, so a write still held would hang the test instead
    // of failing it.
    held.release.set_value();
    EXPECT_TRUE(answered) << "the reads waited for the write";
    if (answered) {
        EXPECT_TRUE(reads.get());
    }
    EXPECT_EQ(write.get()["data"]["result"]["messageValue"], "GOOD");
    EXPECT_EQ(Balance(s, writerTicket, "PA"), 1) << "a read after the commit sees it";
}

TEST(BackendConcurrency, ConcurrentSpendsNeverOverdrawAndReadersSeeOnlyCommittedBalances) {
    BareService s;
    constexpr int Gold = 25, Threads = 40, TriesPerThread = 3;
    std::vector<std::string> tickets;
    for (size_t i = 0; i < SessionTable::TicketsPerAccount; ++i)
        tickets.push_back(s.Login("one-account")); // one account, as many sessions as it may hold
    // The gold is in place before any thread starts, so the reader can take 25 as its first upper
    // bound.
    ASSERT_EQ(s.Function(tickets[0], "TestChange", {{"code", "GO"}, {"amount", Gold}})["data"]["result"]["messageValue"],
              "GOOD");

    std::atomic<int> spent{0}, refused{0}, badReads{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        int last = Gold;
        while (!done) {
            int balance = Balance(s, tickets[0], "GO");
            // Balances only fall here, and never below zero.
            if (balance < 0 || balance > last)
                ++badReads;
            last = balance;
        }
    });
    std::vector<std::thread> spenders;
    for (int t = 0; t < Threads; ++t)
        spenders.emplace_back([&, t] {
            for (int i = 0; i < TriesPerThread; ++i) {
                // The threads share the sessions in turn, so purchases on the one account collide
                // both within a ticket and across tickets.
                const std::string &ticket = tickets[t % tickets.size()];
                json reply = s.Function(ticket, "TestBuy", {{"glue", 1}, {"gold", 1}});
                std::string outcome = reply["data"]["result"].value("messageValue", "");
                // Any other outcome is counted in neither total, so the sums below would come out
                // short.
                if (outcome == "GOOD")
                    ++spent;
                else if (outcome == "MONEY_PROBLEM")
                    ++refused;
                EXPECT_TRUE(s.service.PlayerOfTicket(ticket).has_value());
            }
        });
    for (std::thread &spender : spenders)
        spender.join();
    // Set after the spenders are joined, so the reader runs beside all of their purchases.
    done = true;
    reader.join();
    EXPECT_EQ(spent, Gold);
    // 40 threads with 3 tries make 120 purchases; 25 gold pays for 25 of them and the other 95
    // must be refused.
    EXPECT_EQ(refused, Threads * TriesPerThread - Gold);
    EXPECT_EQ(Balance(s, tickets[0], "GO"), 0);
    EXPECT_EQ(Balance(s, tickets[0], "GL"), Gold) << "a refused purchase kept none of its glue";
    EXPECT_EQ(badReads, 0);
}

TEST(BackendConcurrency, NewAccountsOfOneDeviceLoggingInAtOnceAreOneAccount) {
    BareService s;
    constexpr int Threads = 16;
    // Sized up front, so each thread writes its own element without a lock and nothing is
    // reallocated under it.
    std::vector<std::string> players(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            players[t] = s.Call("LoginWithDeviceId", "", json{{"deviceId", "new-phone"}, {"createAccount", true}})["data"]
                             .value("playerId", "");
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const std::string &player : players)
        EXPECT_EQ(player, players[0]);
    // Had every login failed, all the ids would be empty and still equal; this rules that out.
    EXPECT_FALSE(players[0].empty());
}
