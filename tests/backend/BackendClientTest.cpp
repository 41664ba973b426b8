/*
 * Runs the same client tests over two transports, one calling the BackendService in the process
 * and one going through a local HTTP server, so that both must give the same values and error
 * codes. A request's answer is queued on MainThreadQueue and its callback runs when the test
 * dispatches that queue. Await hides this by pumping until a callback has fired, while the tests
 * about timing and lifetimes dispatch by hand. The queue is static, so the fixture clears it
 * before and after each test. Further tests cover what belongs to one transport: scripted failures
 * and latency in the process, raw requests and a lost connection over HTTP.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <optional>

#include "BackendTestSupport.h"
#include "backend/Backend.h"
#include "backend/HttpBackendClient.h"
#include "backend/InProcessBackendClient.h"
#include "server/backend/BackendHttpServer.h"

using nlohmann::json;

namespace {
// What one request came to. The matching callback fills its member; with both empty, no answer
// arrived in time.
template <class T> struct Outcome {
    std::optional<T> value;
    std::optional<BackendError> error;
};

// Has no use for the server slot, but takes it so that both transports share one Connect signature
// and the typed fixture can call either.
struct InProcessTransport {
    static std::shared_ptr<BackendClient> Connect(const std::shared_ptr<BackendService> &service,
                                                  std::unique_ptr<BackendHttpServer> &) {
        return std::make_shared<InProcessBackendClient>(service);
    }
};

struct HttpTransport {
    static std::shared_ptr<BackendClient> Connect(const std::shared_ptr<BackendService> &service,
                                                  std::unique_ptr<BackendHttpServer> &server) {
        // The first client of a test starts the server and later ones reuse it, so two players
        // talk to the same service.
        if (!server) {
            server = std::make_unique<BackendHttpServer>(*service);
            // Port 0 lets the system pick a free port; Port() then tells which one, so tests
            // running side by side do not collide.
            EXPECT_TRUE(server->Start("127.0.0.1", 0));
        }
        return std::make_shared<HttpBackendClient>("127.0.0.1", server->Port());
    }
};

// Has no gtest base of its own. Each test class below adds ::testing::Test beside it, which lets
// typed and plain suites share this setup.
class BackendClientFixture {
protected:
    BackendClientFixture() {
        // Callbacks left over from an earlier test would otherwise run in this test's first
        // dispatch, with captures that are gone.
        MainThreadQueue::Clear();
        BackendServiceOptions options;
        options.databasePath = store.Path();
        options.seedDirectory = SeedDirectory();
        // The service reads its time from the test's clock, so a test can move server time by
        // changing clock.now.
        options.clock = clock.Function();
        options.registerGameFunctions = false; // the bare service; the game functions have their own tests
        service = std::make_shared<BackendService>(options);
        AddTestFunctions(*service);
    }
    // The order matters. Clients go before the server they talk to, the server goes before the
    // service it was built on, and the queue is cleared last, when neither is left to add
    // callbacks to it.
    ~BackendClientFixture() {
        clients.clear();
        server.reset();
        MainThreadQueue::Clear();
    }

    // Passes start a success and a failure callback and pumps the queue until one has run. Both
    // callbacks share ownership of the outcome, so an answer that comes after the wait has given
    // up still writes to live memory. In that case the test is marked failed and an empty outcome
    // returned, which is why callers check value or error before reading it.
    template <class T, class Start> Outcome<T> Await(Start start) {
        auto outcome = std::make_shared<Outcome<T>>();
        start([outcome](const T &value) { outcome->value = value; },
              [outcome](const BackendError &error) { outcome->error = error; });
        EXPECT_TRUE(PumpUntil([&] { return outcome->value || outcome->error; })) << "no answer";
        return *outcome;
    }
    // For requests whose success callback has no argument: success is turned into the value true,
    // so the same waiting code serves them.
    template <class Start> Outcome<bool> AwaitDone(Start start) {
        return Await<bool>([&](auto ok, auto fail) { start([ok] { ok(true); }, fail); });
    }

    // Declared first and so destroyed last: the service has its database at this path and must be
    // gone before the temporary store is.
    TempStore store;
    TestClock clock;
    std::shared_ptr<BackendService> service;
    std::unique_ptr<BackendHttpServer> server;
    std::vector<std::shared_ptr<BackendClient>> clients;
};

template <class Transport> class BackendClientTest : public BackendClientFixture, public ::testing::Test {
protected:
    // The reference stays good when more clients are added, because the vector moves its shared
    // pointers and not the clients they point to.
    BackendClient &NewClient() { return *clients.emplace_back(Transport::Connect(service, server)); }
    // A logged-in client of a new account.
    BackendClient &Player(const std::string &device) {
        BackendClient &client = NewClient();
        auto login = Await<LoginResult>([&](auto ok, auto fail) { client.LoginWithDeviceId(device, true, ok, fail); });
        EXPECT_TRUE(login.value);
        return client;
    }
    // If the call fails, the test is marked failed and an empty result returned, so the caller can
    // go on without a check. A function that refuses is not a failed call; its answer is in the
    // result.
    FunctionResult Run(BackendClient &client, const std::string &name, const json &arguments) {
        auto outcome =
            Await<FunctionResult>([&](auto ok, auto fail) { client.ExecuteFunction(name, arguments, ok, fail); });
        EXPECT_TRUE(outcome.value) << name << ": " << (outcome.error ? outcome.error->message : "");
        return outcome.value.value_or(FunctionResult{});
    }
    void SetDamage(BackendClient &client, int value) {
        EXPECT_TRUE(AwaitDone([&](auto ok, auto fail) {
                        client.UpdateStatistics({{"AmountDamage", value}}, ok, fail);
                    }).value);
    }
    // An error also comes back as an empty list here, so a test that expects an error has to call
    // Await itself, as the leaderboard test does for its oversized page.
    std::vector<LeaderboardEntry> Page(BackendClient &client, int start, int count) {
        return Await<std::vector<LeaderboardEntry>>(
                   [&](auto ok, auto fail) { client.GetLeaderboard("AmountDamage", start, count, ok, fail); })
            .value.value_or(std::vector<LeaderboardEntry>{});
    }
    std::vector<LeaderboardEntry> Around(BackendClient &client, int count) {
        return Await<std::vector<LeaderboardEntry>>(
                   [&](auto ok, auto fail) { client.GetLeaderboardAroundPlayer("AmountDamage", count, ok, fail); })
            .value.value_or(std::vector<LeaderboardEntry>{});
    }
};

using Transports = ::testing::Types<InProcessTransport, HttpTransport>;
// gtest asks this for the suffix of each typed suite, so a failure names its transport instead of
// an index.
class TransportNames {
public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, InProcessTransport> ? "InProcess" : "Http";
    }
};
TYPED_TEST_SUITE(BackendClientTest, Transports, TransportNames);

std::vector<int> Positions(const std::vector<LeaderboardEntry> &entries) {
    std::vector<int> positions;
    for (const LeaderboardEntry &entry : entries)
        positions.push_back(entry.position);
    return positions;
}

std::vector<int> Values(const std::vector<LeaderboardEntry> &entries) {
    std::vector<int> values;
    for (const LeaderboardEntry &entry : entries)
        values.push_back(entry.value);
    return values;
}
} // namespace

TYPED_TEST(BackendClientTest, LoginCreatesTheAccountOnceThenFindsIt) {
    BackendClient &client = this->NewClient();
    EXPECT_FALSE(client.IsLoggedIn());
    // In a typed test the fixture is a dependent base. Its members need this->, and the template
    // keyword keeps the following < from being read as a comparison.
    auto unknown = this->template Await<LoginResult>(
        [&](auto ok, auto fail) { client.LoginWithDeviceId("phone-1", false, ok, fail); });
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, BackendProtocol::AccountNotFound);

    auto first = this->template Await<LoginResult>(
        [&](auto ok, auto fail) { client.LoginWithDeviceId("phone-1", true, ok, fail); });
    ASSERT_TRUE(first.value);
    // Also proves that the refused login above left no account behind, since the device is the
    // same.
    EXPECT_TRUE(first.value->newlyCreated);
    // Until a name is chosen, the player id serves as the display name.
    EXPECT_EQ(first.value->displayName, first.value->playerId);
    EXPECT_TRUE(client.IsLoggedIn());
    EXPECT_EQ(client.PlayerId(), first.value->playerId);

    auto again = this->template Await<LoginResult>(
        [&](auto ok, auto fail) { client.LoginWithDeviceId("phone-1", true, ok, fail); });
    ASSERT_TRUE(again.value);
    EXPECT_FALSE(again.value->newlyCreated);
    EXPECT_EQ(again.value->playerId, first.value->playerId);
}

TYPED_TEST(BackendClientTest, RequestsWithoutLoginAreRefused) {
    BackendClient &client = this->NewClient();
    auto time = this->template Await<int64_t>([&](auto ok, auto fail) { client.GetServerTime(ok, fail); });
    ASSERT_TRUE(time.error);
    EXPECT_EQ(time.error->code, BackendProtocol::NotAuthenticated);
    EXPECT_EQ(time.error->name, "NotAuthenticated");
}

TYPED_TEST(BackendClientTest, DisplayNamesAreUniqueAndBounded) {
    BackendClient &a = this->Player("a");
    BackendClient &b = this->Player("b");
    struct Case {
        BackendClient *client;
        std::string name;
        int code; // 0: accepted
    };
    // The rows run in order on the same two accounts: the second fails because the first has taken
    // the name. The last three try two letters, 26 letters and a control character.
    const Case cases[] = {
        {&a, "Tankist", 0},
        {&b, "Tankist", BackendProtocol::NameNotAvailable},
        {&a, "Tankist", 0}, // one's own name again
        {&b, "tankist", 0}, // another name, letter case counts
        {&b, "Танкист", 0},
        {&a, "ab", BackendProtocol::InvalidDisplayName},
        {&a, std::string(26, 'n'), BackendProtocol::InvalidDisplayName},
        {&a, "tab\there", BackendProtocol::InvalidDisplayName},
    };
    for (const Case &c : cases) {
        auto outcome = this->template Await<std::string>(
            [&](auto ok, auto fail) { c.client->UpdateDisplayName(c.name, ok, fail); });
        if (c.code == 0) {
            // An unexpected error turns into an empty string here and shows up as a mismatch with
            // the name.
            EXPECT_EQ(outcome.value.value_or(""), c.name);
        } else {
            ASSERT_TRUE(outcome.error) << c.name;
            EXPECT_EQ(outcome.error->code, c.code) << c.name;
        }
    }
}

TYPED_TEST(BackendClientTest, OthersSeePublicUserDataOnly) {
    BackendClient &owner = this->Player("owner");
    BackendClient &other = this->Player("other");
    ASSERT_TRUE(this->AwaitDone([&](auto ok, auto fail) {
                        owner.UpdateUserData({{"IconID", "3"}, {"Region", "RU"}}, UserDataPermission::Public, ok, fail);
                    })
                    .value);
    ASSERT_TRUE(this->AwaitDone([&](auto ok, auto fail) {
                        owner.UpdateUserData({{"TimeGiftDay", "123"}}, UserDataPermission::Private, ok, fail);
                    })
                    .value);
    this->SetDamage(owner, 77);

    // An empty key list asks for every key: the two public ones and the private one make three.
    auto own = this->template Await<UserDataMap>([&](auto ok, auto fail) { owner.GetUserData({}, ok, fail); });
    ASSERT_TRUE(own.value);
    EXPECT_EQ(own.value->size(), 3u);
    EXPECT_EQ(own.value->at("TimeGiftDay").value, "123");
    EXPECT_EQ(own.value->at("TimeGiftDay").permission, UserDataPermission::Private);
    EXPECT_EQ(own.value->at("IconID").permission, UserDataPermission::Public);

    std::string ownerId = owner.PlayerId();
    auto seen =
        this->template Await<UserDataMap>([&](auto ok, auto fail) { other.GetOtherUserData(ownerId, {}, ok, fail); });
    ASSERT_TRUE(seen.value);
    EXPECT_EQ(seen.value->size(), 2u);
    EXPECT_FALSE(seen.value->count("TimeGiftDay"));
    // Asking for a private key by name is not an error. The key is left out, just as it is from
    // the full list.
    auto asked = this->template Await<UserDataMap>(
        [&](auto ok, auto fail) { other.GetOtherUserData(ownerId, {"TimeGiftDay"}, ok, fail); });
    EXPECT_TRUE(asked.value && asked.value->empty());

    auto card = this->template Await<PlayerCombinedInfo>(
        [&](auto ok, auto fail) { other.GetPlayerCombinedInfo(ownerId, ok, fail); });
    ASSERT_TRUE(card.value);
    // The combined card filters by permission too: two public keys, without TimeGiftDay.
    EXPECT_EQ(card.value->userData.size(), 2u);
    ASSERT_EQ(card.value->statistics.size(), 1u);
    EXPECT_EQ(card.value->statistics[0].value, 77);

    auto missing = this->template Await<PlayerCombinedInfo>(
        [&](auto ok, auto fail) { other.GetPlayerCombinedInfo("NOSUCHPLAYER", ok, fail); });
    ASSERT_TRUE(missing.error);
    // An unknown player is an error, unlike a key that may not be seen.
    EXPECT_EQ(missing.error->code, BackendProtocol::AccountNotFound);
}

TYPED_TEST(BackendClientTest, StatisticsAreReadByName) {
    BackendClient &client = this->Player("stats");
    ASSERT_TRUE(this->AwaitDone([&](auto ok, auto fail) {
                        // A negative value is accepted, and 2147483647, the largest 32-bit signed
                        // value, must come back unchanged.
                        client.UpdateStatistics({{"Wins", 4}, {"Losses", -2}, {"Level", 2147483647}}, ok, fail);
                    })
                    .value);
    auto read = this->template Await<std::vector<StatisticValue>>([&](auto ok, auto fail) {
        client.GetStatistics({"Wins", "Level", "GunsMade"}, ok, fail);
    });
    ASSERT_TRUE(read.value);
    // GunsMade was not set for this player, so it is missing from the answer and not reported as
    // 0. The others come in name order, Level before Wins, not in the order asked.
    ASSERT_EQ(read.value->size(), 2u);
    EXPECT_EQ((*read.value)[0].name, "Level");
    EXPECT_EQ((*read.value)[0].value, 2147483647);
    EXPECT_EQ((*read.value)[1].name, "Wins");
    EXPECT_EQ((*read.value)[1].value, 4);
}

TYPED_TEST(BackendClientTest, LeaderboardPagesAndAroundPlayer) {
    // Created in this order; equal damage ranks the older account first.
    const int damage[] = {50, 200, 200, 10, 120};
    std::vector<BackendClient *> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(&this->Player(std::string("p") + std::to_string(i)));
        this->SetDamage(*players.back(), damage[i]);
    }
    // Has no AmountDamage value and so no rank, yet may read the board. Using it for the pages
    // leaves the five ranked players as they are.
    BackendClient &idle = this->Player("idle");

    // The ranking is p1 (200), p2 (200), p4 (120), p0 (50), p3 (10), with positions counted from
    // 0. The first page therefore ends with p4.
    auto top = this->Page(idle, 0, 3);
    EXPECT_EQ(Positions(top), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Values(top), (std::vector<int>{200, 200, 120}));
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].playerId, players[1]->PlayerId());
    EXPECT_EQ(top[1].playerId, players[2]->PlayerId());
    // The board shows the player id for someone who has not chosen a name.
    EXPECT_EQ(top[0].displayName, players[1]->PlayerId());

    auto rest = this->Page(idle, 3, 3);
    // Three entries were asked for from position 3, but two are left. A start past the end gives
    // an empty page and no error.
    EXPECT_EQ(Positions(rest), (std::vector<int>{3, 4}));
    EXPECT_EQ(Values(rest), (std::vector<int>{50, 10}));
    EXPECT_TRUE(this->Page(idle, 5, 3).empty());

    struct Case {
        int player;
        int count;
        std::vector<int> positions;
    };
    // The window has count entries and is moved to stay inside the board. Player 3 is at position
    // 4, so a centred window would be 3 to 5 and becomes 2 to 4; player 1 is at 0, so -1 to 1
    // becomes 0 to 2.
    const Case cases[] = {
        {0, 3, {2, 3, 4}}, // 50 is 4th: centred
        {3, 3, {2, 3, 4}}, // last: the window slides up
        {1, 3, {0, 1, 2}}, // first: the window slides down
        {2, 1, {1}},       // just the player
        {4, 5, {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        auto around = this->Around(*players[c.player], c.count);
        EXPECT_EQ(Positions(around), c.positions) << "player " << c.player;
        // Wherever the window ends up, it must still contain the player who asked.
        EXPECT_TRUE(std::any_of(around.begin(), around.end(), [&](const LeaderboardEntry &e) {
            return e.playerId == players[c.player]->PlayerId();
        }));
    }
    // A player without a rank gets an empty list, not the top of the board.
    EXPECT_TRUE(this->Around(idle, 3).empty());

    // A count of 101 is refused, not quietly cut down to a smaller page.
    auto tooMany = this->template Await<std::vector<LeaderboardEntry>>(
        [&](auto ok, auto fail) { idle.GetLeaderboard("AmountDamage", 0, 101, ok, fail); });
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(tooMany.error->code, BackendProtocol::InvalidRequest);
}

TYPED_TEST(BackendClientTest, InventoryListsItemsInGrantOrderAndTheNineBalances) {
    BackendClient &client = this->Player("armoury");
    // The ids in the order they were granted, to compare with the listed order. A grant that
    // returned no id adds an empty string, which the comparison below would expose.
    std::vector<std::string> granted;
    for (std::string kind : {"LaserGun", "PaperGun", "RocketsGun"})
        granted.push_back(
            this->Run(client, "TestGrant", {{"itemId", kind}, {"name", "Мой " + kind}}).result.value("instanceId", ""));
    this->Run(client, "TestChange", {{"code", "GO"}, {"amount", 7}});

    auto inventory =
        this->template Await<InventoryResult>([&](auto ok, auto fail) { client.GetUserInventory(ok, fail); });
    ASSERT_TRUE(inventory.value);
    ASSERT_EQ(inventory.value->items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(inventory.value->items[i].instanceId, granted[i]);
    EXPECT_EQ(inventory.value->items[0].itemId, "LaserGun");
    // The non-ASCII name has to survive the way through JSON and the database unchanged.
    EXPECT_EQ(inventory.value->items[0].customData.at("GunName"), "Мой LaserGun");
    // The key is spelled this way in the stored item data, so a lookup must use the same spelling.
    EXPECT_EQ(inventory.value->items[0].customData.at("equiped"), "false");
    std::vector<std::string> codes;
    for (const CurrencyBalance &balance : inventory.value->virtualCurrency)
        codes.push_back(balance.code);
    // Currencies never credited here are listed as well, and the codes come in alphabetical order.
    EXPECT_EQ(codes, (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5", "B6", "GL", "GO", "PA"}));
    // Index 7 is GO: B1 to B6 take 0 to 5 and GL takes 6.
    EXPECT_EQ(inventory.value->virtualCurrency[7].amount, 7);
}

TYPED_TEST(BackendClientTest, TitleDataCatalogNewsAndTime) {
    BackendClient &client = this->Player("reader");
    auto data = this->template Await<std::map<std::string, std::string>>([&](auto ok, auto fail) {
        client.GetTitleData({"maintenance", "serverVersion", "noSuchKey"}, ok, fail);
    });
    ASSERT_TRUE(data.value);
    // Three keys were asked for; the unknown one is left out and is no error.
    EXPECT_EQ(data.value->size(), 2u);
    // Title values are plain strings. This one holds JSON text and has to be parsed once more.
    EXPECT_EQ(json::parse(data.value->at("maintenance"))["enabled"], false);

    auto catalog =
        this->template Await<std::vector<CatalogItem>>([&](auto ok, auto fail) { client.GetCatalogItems(ok, fail); });
    ASSERT_TRUE(catalog.value);
    ASSERT_EQ(catalog.value->size(), 6u);
    EXPECT_EQ(catalog.value->front().itemId, "PaperGun");
    EXPECT_TRUE(catalog.value->back().prices.count("GL"));

    // Writes the news straight into the service's store, with time stamps 100 and 200.
    this->service->Inspect([](BackendStore &store) {
        store.AddNews({"1.0", R"({"EN":"old"})", 100});
        store.AddNews({"1.1", R"({"EN":"new"})", 200});
    });
    auto news =
        this->template Await<std::vector<TitleNewsItem>>([&](auto ok, auto fail) { client.GetTitleNews(1, ok, fail); });
    ASSERT_TRUE(news.value);
    // With a limit of 1, the entry with the later stamp is the one returned.
    ASSERT_EQ(news.value->size(), 1u);
    EXPECT_EQ(news.value->front().title, "1.1");

    *this->clock.now += 1234;
    auto time = this->template Await<int64_t>([&](auto ok, auto fail) { client.GetServerTime(ok, fail); });
    // The test clock stood at 1700000000 before the 1234 was added.
    EXPECT_EQ(time.value.value_or(0), 1700001234);
}

TYPED_TEST(BackendClientTest, FunctionsAnswerResultLogsAndRefusals) {
    BackendClient &client = this->Player("caller");
    // The amount is given as a string and still counts as the number 5.
    FunctionResult good = this->Run(client, "TestChange", {{"code", "PA"}, {"amount", "5"}});
    EXPECT_EQ(good.result["messageValue"], "GOOD");
    EXPECT_EQ(good.logs, (std::vector<std::string>{"balance", "5"}));

    // The balance is 5, so taking 6 would leave -1. The refusal arrives as a normal result with
    // its own message, and nothing is logged.
    FunctionResult refused = this->Run(client, "TestChange", {{"code", "PA"}, {"amount", -6}});
    EXPECT_EQ(refused.result["messageValue"], "MONEY_PROBLEM");
    EXPECT_TRUE(refused.logs.empty());

    // A function that does not exist takes the error path instead, as there is no result to hand
    // back.
    auto unknown = this->template Await<FunctionResult>(
        [&](auto ok, auto fail) { client.ExecuteFunction("NoSuchFunction", nullptr, ok, fail); });
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, BackendProtocol::FunctionNotFound);
}

TYPED_TEST(BackendClientTest, CallbacksRunAtDispatchAndDieWithTheirGuard) {
    BackendClient &client = this->Player("guarded");
    bool ran = false;
    client.GetServerTime([&](const int64_t &) { ran = true; }, {});
    // Waits up to about five seconds for the answer to be queued, deliberately without
    // dispatching. Pumping here would run the callback and hide whether it had waited for the
    // dispatch.
    for (int i = 0; i < 5000 && MainThreadQueue::Pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(ran) << "a callback ran off the dispatch point";
    MainThreadQueue::Dispatch();
    EXPECT_TRUE(ran);

    bool dead = false;
    auto owner = std::make_shared<int>(0);
    // The guard ties the callback to owner: once that object is gone, the queued callback must be
    // skipped.
    client.GetServerTime([&](const int64_t &) { dead = true; }, {}, LifeGuard(owner));
    for (int i = 0; i < 5000 && MainThreadQueue::Pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The owner goes after the answer was queued and before it is dispatched, so the guard has to
    // be checked at dispatch and not when the answer comes in.
    owner.reset();
    MainThreadQueue::Dispatch();
    EXPECT_FALSE(dead);
}

class InProcessBackendClientTest : public BackendClientFixture, public ::testing::Test {};

TEST_F(InProcessBackendClientTest, LatencyDelaysCallbacksAndScriptsFailOrDrop) {
    auto client = std::make_shared<InProcessBackendClient>(service);
    std::optional<LoginResult> login;
    client->LoginWithDeviceId("d", true, [&](const LoginResult &r) { login = r; }, {});
    // The time is passed in by hand, which lets the test step the latency below without waiting.
    MainThreadQueue::Dispatch(0.0);
    ASSERT_TRUE(login);

    client->SetLatency(2.0);
    bool answered = false;
    client->GetServerTime([&](const int64_t &) { answered = true; }, {});
    // The request was made at time 0 with a latency of 2, so it is not yet due at 1.9 and is due
    // at exactly 2.0.
    MainThreadQueue::Dispatch(1.9);
    EXPECT_FALSE(answered);
    MainThreadQueue::Dispatch(2.0);
    EXPECT_TRUE(answered);
    client->SetLatency(0.0);

    client->FailNext("GetUserData", BackendProtocol::ServiceUnavailable, "scripted");
    client->DropNext("");
    std::optional<BackendError> failed;
    bool dropped = false, later = false;
    // Both callbacks set the flag, because a dropped request must report neither success nor
    // failure.
    client->GetServerTime([&](const int64_t &) { dropped = true; }, [&](const BackendError &) { dropped = true; });
    client->GetUserData({}, {}, [&](const BackendError &e) { failed = e; });
    // The same operation as the dropped call, now answered: a script is used up by one request.
    client->GetServerTime([&](const int64_t &) { later = true; }, {});
    // One dispatch handles all three: the first stays silent, the second fails with the scripted
    // error and the third succeeds.
    MainThreadQueue::Dispatch(3.0);
    EXPECT_FALSE(dropped);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, BackendProtocol::ServiceUnavailable);
    EXPECT_EQ(failed->message, "scripted");
    EXPECT_TRUE(later);
}

TEST_F(InProcessBackendClientTest, GameCodeReachesTheSwappedClient) {
    std::optional<BackendError> error;
    // With no client set, requests still get an answer through the queue: a ServiceUnavailable
    // error, so game code needs no null check.
    Backend::Client().GetServerTime({}, [&](const BackendError &e) { error = e; });
    MainThreadQueue::Dispatch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendProtocol::ServiceUnavailable);

    Backend::SetClient(std::make_shared<InProcessBackendClient>(service));
    std::optional<LoginResult> login;
    Backend::Client().LoginWithDeviceId("d", true, [&](const LoginResult &r) { login = r; }, {});
    MainThreadQueue::Dispatch();
    EXPECT_TRUE(login);
    // The client is global and shares ownership of this test's service. Left in place, it would
    // keep that service alive into later tests.
    Backend::SetClient(nullptr);
}

class HttpBackendTest : public BackendClientFixture, public ::testing::Test {};

TEST_F(HttpBackendTest, RawBadRequestsAreAnsweredAndTheServerKeepsServing) {
    BackendHttpServer http(*service);
    ASSERT_TRUE(http.Start("127.0.0.1", 0));
    ASSERT_GT(http.Port(), 0);
    // A plain HTTP client, since the bodies below are ones a BackendClient has no call for.
    httplib::Client raw("127.0.0.1", http.Port());
    struct Case {
        std::string path;
        std::string body;
        int status;
        int code;
    };
    // Errors of an operation travel in the body under status 200, while a wrong path or an
    // oversized body is refused at the HTTP level. The last body is one byte over the limit. A
    // code of 0 means that the body is not looked at.
    const Case cases[] = {
        {"/api/LoginWithDeviceId", "{not json", 200, BackendProtocol::InvalidRequest},
        {"/api/LoginWithDeviceId", "\"text\"", 200, BackendProtocol::InvalidRequest},
        {"/api/GetUserData", "{}", 200, BackendProtocol::NotAuthenticated},
        {"/api/Nothing", "{}", 200, BackendProtocol::UnknownOperation},
        {"/other", "{}", 404, 0},
        {"/api/LoginWithDeviceId", std::string(BackendHttpServer::MaxRequestBytes + 1, ' '), 413, 0},
    };
    for (const Case &c : cases) {
        auto result = raw.Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.path;
        if (c.code) {
            EXPECT_EQ(json::parse(result->body)["error"]["code"], c.code) << c.path;
        }
    }
    // A valid login on the same connection object shows that none of the bad requests stopped the
    // server.
    auto login = raw.Post("/api/LoginWithDeviceId", R"({"deviceId":"d","createAccount":true})", "application/json");
    ASSERT_TRUE(login);
    EXPECT_TRUE(json::parse(login->body).contains("data"));
    http.Stop();
    EXPECT_EQ(http.Port(), 0);
}

TEST_F(HttpBackendTest, UnreachableServerIsAConnectionError) {
    BackendHttpServer http(*service);
    ASSERT_TRUE(http.Start("127.0.0.1", 0));
    // Read before Stop, because Port() is 0 afterwards. Starting and stopping a server is how the
    // test gets a port on which nothing listens any more.
    int port = http.Port();
    http.Stop();
    HttpBackendClient client("127.0.0.1", port);
    std::optional<BackendError> error;
    client.LoginWithDeviceId("d", true, {}, [&](const BackendError &e) { error = e; });
    // Even a failed connection is reported through the queue, so the test has to pump for it.
    ASSERT_TRUE(PumpUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, BackendProtocol::ConnectionFailed);
}
