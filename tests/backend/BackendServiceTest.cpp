/*
 * Runs the backend service in-process, handing it operation names, tickets and JSON bodies as text
 * and checking the parsed replies. The fixture gives each test its own store file, a clock moved
 * by hand and the test functions, with the seed data loaded and the game functions left out. Tests
 * usually log a device in first, pass its ticket to the later calls, and then read balances, user
 * data or the event count to see what was kept. The last three tests build their services or
 * databases themselves, because they are about opening, reopening and seeding a store file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/Log.h"
#include "server/backend/BackendProtocol.h"
#include "server/backend/SqliteDatabase.h"

using nlohmann::json;

namespace {
class BackendServiceTest : public ::testing::Test {
protected:
    // Options() runs while service is being constructed and reads store and clock, so both must
    // stay declared above service; members are constructed in the order of their declaration.
    BackendServiceTest() : service(Options()) { AddTestFunctions(service); }

    BackendServiceOptions Options() {
        BackendServiceOptions options;
        options.databasePath = store.Path();
        options.seedDirectory = SeedDirectory();
        options.clock = clock.Function();
        options.registerGameFunctions = false; // the bare service; the game functions have their own tests
        return options;
    }

    // Takes the body as plain text so that tests can send what no json value could hold, such as
    // cut-off JSON. The reply must itself be JSON, or the parse throws and the test fails.
    json CallRaw(std::string_view op, const std::string &ticket, std::string_view body) {
        return json::parse(service.Handle(op, ticket, body));
    }
    json Call(std::string_view op, const std::string &ticket, const json &body) {
        return CallRaw(op, ticket, body.dump());
    }
    // The first call for a device creates its account, and later calls open further sessions on
    // the same one. A refused login has no data member, so at() throws instead of passing on an
    // empty ticket.
    std::string Login(const std::string &device) {
        json reply = Call("LoginWithDeviceId", "", json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    json Function(const std::string &ticket, const std::string &name, const json &arguments) {
        return Call("ExecuteFunction", ticket, json{{"name", name}, {"arguments", arguments}});
    }
    // Returns -1 for a code that is not listed, which keeps it apart from a listed currency with a
    // balance of 0.
    int Balance(const std::string &ticket, const std::string &code) {
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &entry : inventory["data"]["virtualCurrency"])
            if (entry["code"] == code)
                return entry["amount"].get<int>();
        return -1;
    }
    // The callback hands its result out through a captured local, which relies on Inspect running
    // it before returning.
    int64_t Events() {
        int64_t count = 0;
        service.Inspect([&](BackendStore &s) { count = s.EventCount(); });
        return count;
    }

    TempStore store;
    TestClock clock;
    BackendService service;
};

// Gives 0 for a reply without an error member, so comparing with 0 means the call succeeded.
int ErrorCode(const json &reply) {
    return reply.contains("error") ? reply["error"]["code"].get<int>() : 0;
}
} // namespace

// Sends one bad request after another through the same service and checks the state once at the
// end, so a single case that wrote something shows up there.
TEST_F(BackendServiceTest, BadRequestsGetAClearErrorAndWriteNothing) {
    std::string ticket = Login("device-a");
    // Counted after the login, so that whatever the login records stays out of the comparison at
    // the end.
    int64_t events = Events();
    struct Case {
        const char *what;
        std::string op;
        std::string ticket;
        std::string body;
        int code;
    };
    const std::string longText(20000, 'x');
    // Some cases put a valid entry before the bad one, such as Wins = 1 before Level = 4294967296,
    // which is 2 to the power of 32. A service that stored entries as it checked them would leave
    // the first behind, and the emptiness checks below would catch it. The numeric cases go beyond
    // what the types hold: 1e400 exceeds the largest double, about 1.8e308, and
    // 184467440737095516160 is ten times 2 to the power of 64.
    const Case cases[] = {
        {"malformed JSON", "UpdateUserData", ticket, "{\"data\": {", BackendProtocol::InvalidRequest},
        {"body not an object", "GetUserData", ticket, "[1,2]", BackendProtocol::InvalidRequest},
        {"unknown operation", "DropAllTables", ticket, "{}", BackendProtocol::UnknownOperation},
        {"missing ticket", "GetUserData", "", "{}", BackendProtocol::NotAuthenticated},
        {"forged ticket", "GetUserData", std::string(32, 'A'), "{}", BackendProtocol::NotAuthenticated},
        {"unknown function", "ExecuteFunction", ticket, R"({"name":"NoSuchFunction"})",
         BackendProtocol::FunctionNotFound},
        {"function name with SQL", "ExecuteFunction", ticket, R"({"name":"x'; DROP TABLE accounts;--"})",
         BackendProtocol::InvalidRequest},
        {"arguments not an object", "ExecuteFunction", ticket, R"({"name":"TestChange","arguments":[1]})",
         BackendProtocol::InvalidRequest},
        {"wrong argument type", "ExecuteFunction", ticket,
         R"({"name":"TestChange","arguments":{"code":"GO","amount":{"x":1}}})", BackendProtocol::InvalidRequest},
        {"unknown currency", "ExecuteFunction", ticket, R"({"name":"TestChange","arguments":{"code":"ZZ","amount":1}})",
         BackendProtocol::InvalidRequest},
        {"over-long value", "UpdateUserData", ticket, json{{"data", {{"k", longText}}}}.dump(),
         BackendProtocol::InvalidRequest},
        {"over-long key", "UpdateUserData", ticket, json{{"data", {{std::string(65, 'k'), "v"}}}}.dump(),
         BackendProtocol::InvalidRequest},
        {"value not a text", "UpdateUserData", ticket, R"({"data":{"a":"1","b":2}})", BackendProtocol::InvalidRequest},
        {"bad permission", "UpdateUserData", ticket, R"({"data":{"a":"1"},"permission":"Everyone"})",
         BackendProtocol::InvalidRequest},
        {"statistic out of 32 bits", "UpdateStatistics", ticket,
         R"({"statistics":[{"name":"Wins","value":1},{"name":"Level","value":4294967296}]})",
         BackendProtocol::InvalidRequest},
        {"page too large", "GetLeaderboard", ticket, R"({"statistic":"Wins","count":1000})",
         BackendProtocol::InvalidRequest},
        {"nested too deeply", "ExecuteFunction", ticket,
         R"({"name":"TestChange","arguments":{"code":)" + std::string(5000, '[') + std::string(5000, ']') + "}}",
         BackendProtocol::InvalidRequest},
        {"over-long device id", "LoginWithDeviceId", "", json{{"deviceId", longText}}.dump(),
         BackendProtocol::InvalidRequest},
        {"number beyond a double", "LoginWithDeviceId", "", "1e400", BackendProtocol::InvalidRequest},
        {"number beyond a double in a record", "ExecuteFunction", ticket,
         R"({"name":"TestChange","arguments":{"code":"PA","amount":-1e400}})", BackendProtocol::InvalidRequest},
        {"number beyond 64 bits", "GetLeaderboard", ticket,
         R"({"statistic":"Wins","count":1,"start":184467440737095516160})", BackendProtocol::InvalidRequest},
        {"invalid UTF-8", "UpdateUserData", ticket, "{\"data\":{\"k\":\"\xff\xfe\"}}", BackendProtocol::InvalidRequest},
    };
    // Starts after the login, so the log checks below cover the bad requests.
    LogCapture log;
    for (const Case &c : cases) {
        json reply = CallRaw(c.op, c.ticket, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code) << c.what;
        EXPECT_EQ(reply["error"]["name"], std::string(BackendProtocol::ErrorName(c.code))) << c.what;
        EXPECT_FALSE(reply["error"]["message"].get<std::string>().empty()) << c.what;
    }
    // A ticket is all a caller needs to act as the player, so it must not end up in the log, not
    // even when its request is refused.
    EXPECT_FALSE(log.Contains(ticket));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "bad input is the client's fault, not the server's";
    json data = Call("GetUserData", ticket, json::object());
    EXPECT_TRUE(data["data"]["data"].empty());
    json statistics = Call("GetStatistics", ticket, json::object());
    EXPECT_TRUE(statistics["data"]["statistics"].empty());
    // Argument errors are recorded as events of their functions; nothing else was.
    EXPECT_EQ(Events(), events + 3);
    EXPECT_EQ(Balance(ticket, "GO"), 0);
    EXPECT_EQ(ErrorCode(CallRaw("GetServerTime", ticket, "{}")), 0) << "the service keeps serving";
}

// Each thread has its own session on one shared account, so the calls compete for the same balance
// row and a lost read-modify-write would change the final sum.
TEST_F(BackendServiceTest, ConcurrentCurrencyChangesLoseNoUpdate) {
    constexpr int Threads = 8;
    constexpr int Calls = 50;
    std::vector<std::string> tickets;
    for (int i = 0; i < Threads; ++i)
        tickets.push_back(Login("same-device")); // one account, several sessions
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Calls; ++i) {
                // No call can be refused for lack of money: each thread adds 3 before it takes 1,
                // so its share of the balance never falls below zero in any interleaving. One
                // amount is a number and the other a text, and both forms must count.
                Function(tickets[t], "TestChange", {{"code", "PA"}, {"amount", 3}});
                Function(tickets[t], "TestChange", {{"code", "PA"}, {"amount", "-1"}});
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    // 8 threads times 50 rounds times a net gain of 2 makes 800.
    EXPECT_EQ(Balance(tickets[0], "PA"), Threads * Calls * 2);
}

TEST_F(BackendServiceTest, RefusalUndoesTheWholeCallButIsAnAnswer) {
    std::string ticket = Login("buyer");
    ASSERT_EQ(Function(ticket, "TestChange", {{"code", "GO"}, {"amount", 5}})["data"]["result"]["messageValue"],
              "GOOD");

    // TestBuy adds the glue and stores lastPurchase before it tries to pay. With 5 gold against a
    // price of 6 the payment fails, and both earlier writes have to be undone.
    json refused = Function(ticket, "TestBuy", {{"glue", 10}, {"gold", 6}});
    EXPECT_EQ(refused["data"]["result"]["messageValue"], "MONEY_PROBLEM");
    EXPECT_FALSE(refused["data"]["result"].contains("Currencies")) << "a refusal changed nothing";
    EXPECT_EQ(Balance(ticket, "GL"), 0);
    EXPECT_EQ(Balance(ticket, "GO"), 5);
    // Shows that the undoing covers user data as well as balances.
    EXPECT_TRUE(Call("GetUserData", ticket, json::object())["data"]["data"].empty());

    // The price equals the balance, so paying down to exactly 0 must be allowed.
    json bought = Function(ticket, "TestBuy", {{"glue", 10}, {"gold", "5"}});
    EXPECT_EQ(bought["data"]["result"]["messageValue"], "GOOD");
    // The answer carries the balances the call changed, as they stand after it.
    EXPECT_EQ(bought["data"]["result"]["Currencies"], (json{{"GL", 10}, {"GO", 0}}));
    EXPECT_EQ(Balance(ticket, "GL"), 10);
    EXPECT_EQ(Balance(ticket, "GO"), 0);

    // The balance is 0 here, so taking 1 more would make it negative; the refusal comes as a
    // normal result, not as an error reply.
    EXPECT_EQ(Function(ticket, "TestChange", {{"code", "GO"}, {"amount", -1}})["data"]["result"]["messageValue"],
              "MONEY_PROBLEM");
    EXPECT_EQ(Balance(ticket, "GO"), 0);
}

TEST_F(BackendServiceTest, FailingFunctionKeepsNothingAndIsRecorded) {
    std::string ticket = Login("thrower");
    int64_t events = Events();
    LogCapture log;
    // The null arguments stand for no arguments. TestThrow writes user data and then throws, so
    // the empty data below proves that its write was rolled back.
    json reply = Function(ticket, "TestThrow", nullptr);
    EXPECT_EQ(ErrorCode(reply), BackendProtocol::FunctionFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken on purpose"));
    EXPECT_TRUE(Call("GetUserData", ticket, json::object())["data"]["data"].empty());
    // The event of the failed call has to outlive the rollback of the call's own writes.
    EXPECT_EQ(Events(), events + 1);
}

TEST_F(BackendServiceTest, BannedAccountsCannotLogInNorUseTheirSession) {
    std::string ticket = Login("cheater");
    // Login returns just the ticket, so a second login on the same device, made before the ban,
    // supplies the player id.
    std::string playerId = Call("LoginWithDeviceId", "", json{{"deviceId", "cheater"}})["data"]["playerId"];
    ASSERT_TRUE(service.SetBanned(playerId, true));
    EXPECT_EQ(ErrorCode(Call("LoginWithDeviceId", "", json{{"deviceId", "cheater"}})), BackendProtocol::AccountBanned);
    // The ticket was issued before the ban and must stop working too; which error it gets is left
    // open.
    EXPECT_NE(ErrorCode(CallRaw("GetServerTime", ticket, "{}")), 0);
}

TEST_F(BackendServiceTest, TicketsExpire) {
    std::string ticket = Login("sleeper");
    *clock.now += 24 * 60 * 60 - 1;
    // The clock stands at 86399 seconds after the login, one short of a full day, and the ticket
    // still works. One second later it must be refused, so the limit itself is already too late,
    // and this successful call must not have prolonged the session.
    EXPECT_EQ(ErrorCode(CallRaw("GetServerTime", ticket, "{}")), 0);
    *clock.now += 1;
    EXPECT_EQ(ErrorCode(CallRaw("GetServerTime", ticket, "{}")), BackendProtocol::NotAuthenticated);
}

TEST_F(BackendServiceTest, SeedHoldsTheTitleDataInWrittenOrderAndTheCatalog) {
    std::string ticket = Login("reader");
    json data = Call("GetTitleData", ticket, json::object())["data"]["data"];
    // The game's 24 keys and the upgrade drawing prices, which only the server reads.
    EXPECT_EQ(data.size(), 25u);
    EXPECT_TRUE(data.contains("upgradeDraftPrices"));
    EXPECT_EQ(data["serverVersion"], "1.0");
    // Members are read by position, so the stored text must keep the file's order.
    std::string progressions = data["levelProgressions"];
    // Sorting the keys as text would put "10" before "2", so this order survives only if the
    // stored text was not rebuilt from a sorted object.
    EXPECT_LT(progressions.find("\"2\""), progressions.find("\"10\""));
    std::string prefs = data["monetizationPrefs"];
    EXPECT_LT(prefs.find("PaperGunPremium"), prefs.find("RocketGunPremium"));
    for (const auto &[key, value] : data.items()) {
        if (key != "serverVersion") {
            // Title data values are texts, and each one except the plain version number must
            // itself parse as a JSON object.
            EXPECT_TRUE(json::parse(value.get<std::string>()).is_object()) << key;
        }
    }

    json items = Call("GetCatalogItems", ticket, json::object())["data"]["items"];
    std::vector<std::string> ids;
    for (const json &item : items)
        ids.push_back(item["itemId"]);
    // Comparing vectors checks the order of the catalog as well as its members.
    EXPECT_EQ(ids, (std::vector<std::string>{"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadesGun",
                                             "RocketsGun"}));
    for (const json &item : items) {
        EXPECT_TRUE(item["prices"].contains("PA"));
        EXPECT_TRUE(item["prices"].contains("GL"));
    }
}

TEST(BackendStoreFile, ReopenedStoreKeepsItsDataAndIsNotSeededAgain) {
    TempStore store;
    std::string playerId;
    {
        // The inner scope destroys this service before the second one opens the same file, so what
        // the second finds has come from the store and not from memory.
        BackendService service({store.Path(), SeedDirectory(), {}, 3600, false});
        json reply = json::parse(service.Handle("LoginWithDeviceId", "", R"({"deviceId":"d","createAccount":true})"));
        playerId = reply["data"]["playerId"];
        std::string ticket = reply["data"]["sessionTicket"];
        service.Handle("UpdateUserData", ticket, R"({"data":{"k":"v"}})");
    }
    BackendService reopened({store.Path(), SeedDirectory(), {}, 3600, false});
    // This login does not ask for an account to be created, so it depends on the one stored by the
    // first service.
    json reply = json::parse(reopened.Handle("LoginWithDeviceId", "", R"({"deviceId":"d"})"));
    EXPECT_EQ(reply["data"]["playerId"], playerId);
    EXPECT_FALSE(reply["data"]["newlyCreated"].get<bool>());
    std::string ticket = reply["data"]["sessionTicket"];
    json data = json::parse(reopened.Handle("GetUserData", ticket, "{}"));
    EXPECT_EQ(data["data"]["data"]["k"]["value"], "v");
    json catalog = json::parse(reopened.Handle("GetCatalogItems", ticket, "{}"));
    // Six items, as many as the seed test above lists, although the seed directory was passed both
    // times.
    EXPECT_EQ(catalog["data"]["items"].size(), 6u);
}

// A file that is no database is told apart from a passing failure, so that its owner may set it aside; the
// connection opened for it is closed (the sanitizer build finds a leak otherwise).
TEST(BackendStoreFile, AFileThatIsNoDatabaseIsUnreadableAndLeavesNothingOpen) {
    TempStore store;
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before the service opens it.
    std::ofstream(store.Path(), std::ios::binary) << std::string(5000, 'x');
    try {
        BackendService service({store.Path(), SeedDirectory(), {}, 3600, false});
        FAIL() << "a file of x opened as a store";
    } catch (const SqliteError &e) {
        EXPECT_TRUE(e.Unreadable()) << e.what();
    }
    std::filesystem::remove(store.Path());
    try {
        // Here the path is at fault and not a file's content, so the error must not count as
        // unreadable: otherwise an owner could set a store aside for a reason that has nothing to
        // do with it.
        SqliteDatabase opened(store.Path() + ".missing/dir/store.sqlite");
        FAIL() << "a store opened in a folder that does not exist";
    } catch (const SqliteError &e) {
        EXPECT_FALSE(e.Unreadable()) << e.what();
    }
}

TEST(BackendStoreFile, BadSeedIsLoggedAndLeavesTheStoreEmpty) {
    TempStore store;
    std::filesystem::path seed =
        std::filesystem::temp_directory_path() / ("tanks-bad-seed-" + std::to_string(getpid()));
    std::filesystem::create_directories(seed);
    // Two braces are opened and one is closed, so the title data does not parse, while the catalog
    // next to it is valid JSON.
    std::ofstream(seed / "titleData.json") << R"({"maintenance": {"enabled": false})";
    std::ofstream(seed / "catalog.json") << "[]";
    LogCapture log;
    // The constructor must not throw: a bad seed is logged and the service still comes up.
    BackendService service({store.Path(), seed.string(), {}, 3600, false});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Backend seed not loaded"));
    // Starts as false so that the test passes only if the callback ran and found no title data.
    bool empty = false;
    service.Inspect([&](BackendStore &s) { empty = s.TitleEmpty(); });
    EXPECT_TRUE(empty);
    std::filesystem::remove_all(seed);
}
