// Backend throughput and latency over HTTP on loopback, each figure printed beside its own ceiling.
//
//   BM_ServerFunction       8 client threads calling a server function that writes one balance; before it,
//                           in the same run, 8 threads doing one-row SQLite transactions straight on one
//                           connection (the single writer's ceiling), and the ratio of the two.
//   BM_ServerFunctionInProcess  the same calls straight to the service, without HTTP.
//   BM_Login                8 client threads logging in.
//   BM_Leaderboard*         a store of 100k accounts (made once, cached under the build folder): the player's
//                           own place, on 1 and 8 threads, and a deep page.
//   BM_LoginBesideLeaderboard  logins alone, then with another client looping leaderboard reads beside them.
//   BM_LoginBesideTricklers 2,000 connections that send their header one byte at a time, and logins beside.
//
// Every load is bounded in count and in time, and talks to 127.0.0.1 only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/Log.h"
#include "server/backend/BackendHttpServer.h"
#include "server/backend/BackendProtocol.h"
#include "server/backend/BackendService.h"

namespace {
using Clock = std::chrono::steady_clock;
// Also the number of rows in the raw SQLite table and of logged-in clients, so that each thread
// has its own.
constexpr int ClientThreads = 8;
// With 8 threads a load makes at most 8 × 1000 = 8000 requests, fewer when the time budget runs
// out first.
constexpr int RequestsPerThread = 1000;
// The cached store is reused as long as its file exists, so a change here takes effect only with a
// new cache file name or after the old file is deleted.
constexpr int LeaderboardAccounts = 100000;
// No load runs longer than this, so a server that stalls still ends the run.
constexpr double LoadBudgetSeconds = 15.0;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The process id in the name keeps two bench runs at the same time from sharing a store.
std::string TempPath(const std::string &name) {
    return (std::filesystem::temp_directory_path() / ("tanks-bench-" + std::to_string(getpid()) + "-" + name)).string();
}

void RemoveStore(const std::string &path) {
    // In WAL mode SQLite keeps two side files beside the store. They go with it, or a new store
    // under the same name could meet an old log. A file that is not there is no error.
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

// One backend with its own store file and HTTP listener, for as long as the object lives. The
// store is deleted with it, so the path must not be a file worth keeping.
struct Server {
    std::string path;
    std::unique_ptr<BackendService> service;
    std::unique_ptr<BackendHttpServer> http;

    explicit Server(std::string storePath) : path(std::move(storePath)) {
        BackendServiceOptions options;
        options.databasePath = path;
        options.registerGameFunctions = false;
        service = std::make_unique<BackendService>(options);
        // A small function that writes, like most game functions: one balance change and its event record.
        service->AddFunction("BenchAddPaper", [](ServerFunctionContext &context, const FunctionArgs &args) {
            if (!context.ChangeBalance("PA", args.Int("amount")))
                return context.Refuse("MONEY_PROBLEM");
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        http = std::make_unique<BackendHttpServer>(*service);
        // Port 0 lets the system choose a free port, so a bench run does not collide with a
        // running server. Port() gives the one chosen.
        http->Start("127.0.0.1", 0);
    }
    ~Server() {
        // The HTTP server refers to the service, so it goes first. The service goes next, to let
        // go of the store before its files are deleted.
        http.reset();
        service.reset();
        RemoveStore(path);
    }
    int Port() const { return http->Port(); }
};

Server &SmallServer() {
    // Made on first use and shared by the function, login and trickle benchmarks until the process
    // exits, so accounts made by one are still there for the next.
    static Server server(TempPath("small.db"));
    return server;
}

// The 100k-account store: made once with raw SQL into the service's own schema, then copied for each run
// so that the runs never change the cached file.
std::string LeaderboardStoreCache() {
    std::filesystem::create_directories(TANKS_BENCH_CACHE_DIR);
    std::string cache = std::string(TANKS_BENCH_CACHE_DIR) + "/leaderboard-100k-v1.sqlite";
    if (std::filesystem::exists(cache))
        return cache;
    // Built under another name and renamed when complete, so an interrupted build is not taken for
    // a finished cache. What such a build left behind is removed first.
    std::string building = cache + ".part";
    RemoveStore(building);
    {
        // Constructing the service creates the tables, so the bench holds no copy of the schema.
        // The block ends its life before the file is opened again for the raw inserts.
        BackendServiceOptions options;
        options.databasePath = building;
        options.registerGameFunctions = false;
        BackendService schema(options);
    }
    sqlite3 *db = nullptr;
    sqlite3_open(building.c_str(), &db);
    // One transaction around all the rows: on its own, each of several hundred thousand inserts
    // would be a separate commit.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *account = nullptr, *currency = nullptr, *statistic = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO accounts (seq, player_id, device_id, display_name, created, banned) "
                       "VALUES (?, ?, ?, ?, 1700000000, ?)",
                       -1, &account, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO currencies (account, code, balance) VALUES (?, ?, 100)", -1, &currency,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO statistics (account, name, value) VALUES (?, 'AmountDamage', ?)", -1,
                       &statistic, nullptr);
    // A fixed seed gives the same damage values on each build, so figures from different machines
    // rank the same board.
    std::mt19937 random(20240601);
    for (int i = 1; i <= LeaderboardAccounts; ++i) {
        char id[17];
        // Sixteen hex digits and the terminator fill the 17 bytes: account 1 becomes
        // "0000000010000001".
        std::snprintf(id, sizeof id, "%016X", 0x10000000u + static_cast<unsigned>(i));
        std::string device = "lb-device-" + std::to_string(i);
        sqlite3_bind_int64(account, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since a binding outlives sqlite3_reset
        // while these buffers are reused or gone in the next round.
        sqlite3_bind_text(account, 2, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 3, device.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 4, id, -1, SQLITE_TRANSIENT);
        // Accounts 97, 194 and so on up to 99910, 1030 in all. LeaderboardTickets skips the same
        // multiples, so the two places must change together.
        sqlite3_bind_int(account, 5, i % 97 == 0 ? 1 : 0); // about 1% banned
        sqlite3_step(account);
        sqlite3_reset(account);
        for (std::string_view code : BackendProtocol::CurrencyCodes) {
            sqlite3_bind_int64(currency, 1, i);
            // A string_view need not end in a zero byte, so its length is passed along.
            sqlite3_bind_text(currency, 2, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
            sqlite3_step(currency);
            sqlite3_reset(currency);
        }
        // A fifth never fought (many ties at 0), the rest spread with many equal values.
        int damage = random() % 5 == 0 ? 0 : static_cast<int>(random() % 200000);
        sqlite3_bind_int64(statistic, 1, i);
        sqlite3_bind_int(statistic, 2, damage);
        sqlite3_step(statistic);
        sqlite3_reset(statistic);
    }
    // Statements must be finalized before the connection closes: sqlite3_close refuses while one
    // is left.
    sqlite3_finalize(account);
    sqlite3_finalize(currency);
    sqlite3_finalize(statistic);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Moves the committed rows from the log into the main file and empties the log. Only the main
    // file is renamed and later copied, so rows left in the log would be lost.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::filesystem::rename(building, cache);
    // The main file has moved by now; this clears side files that may remain under the building
    // name.
    RemoveStore(building);
    return cache;
}

Server &LeaderboardServer() {
    // The lambda runs once, before the Server is constructed, and hands it the path of a fresh
    // copy. An old file under that name is removed first because copy_file fails on an existing
    // target.
    static Server server([] {
        std::string path = TempPath("100k.db");
        RemoveStore(path);
        std::filesystem::copy_file(LeaderboardStoreCache(), path);
        return path;
    }());
    return server;
}

// Keep-alive lets one client send its calls over one connection, so a load measures requests more
// than connects. TCP_NODELAY keeps small writes from waiting for earlier ones to be acknowledged.
// The timeout bounds how long a silent server can hold a thread.
std::unique_ptr<httplib::Client> NewClient(int port, int timeoutSeconds = 5) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(timeoutSeconds, 0);
    client->set_read_timeout(timeoutSeconds, 0);
    client->set_write_timeout(timeoutSeconds, 0);
    return client;
}

bool Good(const httplib::Result &reply) {
    // A call with no answer gives an empty Result, so that is tested before the status is read.
    // The body must also carry a "data" field to count as a success.
    return reply && reply->status == 200 && reply->body.find("\"data\"") != std::string::npos;
}

// Makes the account when the device is new and returns its session ticket, or an empty string when
// the call failed. Callers that put the ticket in a header do not check it: their later calls show
// up as failures.
std::string Login(httplib::Client &client, const std::string &device) {
    auto reply = client.Post("/api/LoginWithDeviceId",
                             nlohmann::json{{"deviceId", device}, {"createAccount", true}}.dump(), "application/json");
    if (!Good(reply))
        return {};
    return nlohmann::json::parse(reply->body)["data"]["sessionTicket"].get<std::string>();
}

struct LoadResult {
    // Counts failed calls as well, so a rate has to be read together with the failures figure.
    int64_t requests = 0;
    int64_t failures = 0;
    double seconds = 0;
    std::vector<double> latencies; // milliseconds, sorted

    double Rate() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
    // Takes p from 0 to 1 and rounds down to a stored latency, without interpolating. For 8000
    // latencies and p = 0.99 the position is 0.99 × 7999 = 7919.01, so index 7919. The list must
    // be sorted.
    double Percentile(double p) const {
        return latencies.empty() ? 0 : latencies[static_cast<size_t>(p * static_cast<double>(latencies.size() - 1))];
    }
    double Max() const { return latencies.empty() ? 0 : latencies.back(); }
};

// Each of `threads` threads makes its own request function (thread index -> call index -> ok) and calls it
// `calls` times, or until the time budget is spent or `stop` is set.
LoadResult RunThreads(int threads, int calls, const std::function<std::function<bool(int)>(int)> &make,
                      const std::atomic<bool> *stop = nullptr) {
    // Each thread writes only to its own list, so recording a latency needs no lock. The outer
    // vector has its full size before the threads start and does not move under them.
    std::vector<std::vector<double>> perThread(threads);
    std::atomic<int64_t> failed{0};
    // Set before the request functions are made, so slow preparation uses up part of the budget,
    // though it stays out of the measured seconds.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(LoadBudgetSeconds));
    // Made one after another on the calling thread, before the timing starts. Each worker then
    // uses only the function at its own index.
    std::vector<std::function<bool(int)>> requests;
    for (int t = 0; t < threads; ++t)
        requests.push_back(make(t));
    auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Reserved up front so that a growing list does not add copying between the timed
            // calls.
            perThread[t].reserve(calls);
            // The limits are looked at between calls. A call already under way runs to its end, so
            // a load can overrun its budget by as long as that call takes.
            for (int i = 0; i < calls && Clock::now() < deadline && !(stop && *stop); ++i) {
                auto begin = Clock::now();
                // A failed call is counted and its time is kept as well, so timeouts show in the
                // high percentiles.
                if (!requests[t](i))
                    ++failed;
                perThread[t].push_back(Millis(Clock::now() - begin));
            }
        });
    // The lists are read only after the workers have ended.
    for (std::thread &worker : workers)
        worker.join();
    LoadResult result;
    // Wall time from the first thread's start to the last one's end, not the sum of latencies:
    // 8000 calls in 4 s give 2000 per second.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.failures = failed;
    for (auto &list : perThread)
        result.latencies.insert(result.latencies.end(), list.begin(), list.end());
    result.requests = static_cast<int64_t>(result.latencies.size());
    // Percentile and Max read by position and depend on this order.
    std::sort(result.latencies.begin(), result.latencies.end());
    return result;
}

// The prefix lets two loads stand side by side in one result, such as "raw_per_s" beside
// "call_per_s". A repeated prefix would overwrite the earlier figures.
void Report(benchmark::State &state, const LoadResult &load, const std::string &prefix = "") {
    state.counters[prefix + "per_s"] = load.Rate();
    state.counters[prefix + "p50_ms"] = load.Percentile(0.50);
    state.counters[prefix + "p99_ms"] = load.Percentile(0.99);
    state.counters[prefix + "max_ms"] = load.Max();
    state.counters[prefix + "failures"] = static_cast<double>(load.failures);
}

// The single writer's ceiling: one-row transactions on one WAL connection shared under a mutex, as the
// service shares its writer, with the service's pragmas.
LoadResult RawSqliteLoad() {
    std::string path = TempPath("raw.db");
    RemoveStore(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With NORMAL in WAL mode a commit does not wait for the disk to sync; that happens at
    // checkpoints. A stricter setting here would lower the ceiling and flatter the ratio.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE balances (account INTEGER PRIMARY KEY, balance INTEGER NOT NULL)", nullptr, nullptr,
                 nullptr);
    // One row for each thread, with accounts 0 to 7, so that each update finds its row.
    for (int t = 0; t < ClientThreads; ++t)
        sqlite3_exec(db, ("INSERT INTO balances VALUES (" + std::to_string(t) + ", 0)").c_str(), nullptr, nullptr,
                     nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE balances SET balance = balance + 1 WHERE account = ?", -1, &update, nullptr);
    std::mutex writer;
    LoadResult result = RunThreads(ClientThreads, RequestsPerThread, [&](int thread) {
        return [&, thread](int) {
            // Held from BEGIN to COMMIT because the connection and the statement are shared: a
            // second BEGIN inside an open transaction would fail. The wait for the lock is part of
            // each latency.
            std::lock_guard lock(writer);
            // Takes the write lock at the start instead of at the first write.
            bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_bind_int(update, 1, thread);
            ok = sqlite3_step(update) == SQLITE_DONE && ok;
            sqlite3_reset(update);
            // COMMIT stands before the && so that it runs even after a failed step. Left open, the
            // transaction would make the next thread's BEGIN fail.
            return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        };
    });
    sqlite3_finalize(update);
    sqlite3_close(db);
    RemoveStore(path);
    return result;
}

void BM_ServerFunction(benchmark::State &state) {
    int port = SmallServer().Port();
    for (auto _ : state) {
        // Finishes before the HTTP load starts, so the two do not compete for the processor or the
        // disk.
        LoadResult raw = RawSqliteLoad();
        std::vector<std::unique_ptr<httplib::Client>> clients;
        std::vector<httplib::Headers> headers;
        // Each thread gets its own connection and account. The logins happen here, outside the
        // timed load.
        for (int t = 0; t < ClientThreads; ++t) {
            clients.push_back(NewClient(port));
            headers.push_back(
                {{std::string(BackendProtocol::TicketHeader), Login(*clients.back(), "bench-fn-" + std::to_string(t))}});
        }
        LoadResult load = RunThreads(ClientThreads, RequestsPerThread, [&](int t) {
            return [&, t](int) {
                return Good(clients[t]->Post("/api/ExecuteFunction", headers[t],
                                             R"({"name":"BenchAddPaper","arguments":{"amount":1}})",
                                             "application/json"));
            };
        });
        // Only the HTTP load counts as the benchmark's time; the raw load and the logins are left
        // out.
        state.SetIterationTime(load.seconds);
        Report(state, load, "call_");
        Report(state, raw, "raw_");
        // 10000 calls beside 40000 raw transactions per second give 0.25. Without a raw rate the
        // ratio is reported as 0.
        state.counters["ratio"] = raw.Rate() > 0 ? load.Rate() / raw.Rate() : 0;
    }
}

// The service's own cost of the same call, without HTTP: as many threads calling it straight.
void BM_ServerFunctionInProcess(benchmark::State &state) {
    BackendService &service = *SmallServer().service;
    std::vector<std::string> tickets;
    // Logged in once, before the measuring loop, under device ids different from those of the HTTP
    // benchmark, so the two do not write to the same balances.
    for (int t = 0; t < ClientThreads; ++t)
        tickets.push_back(nlohmann::json::parse(service.Handle(
            BackendProtocol::Op::LoginWithDeviceId, "",
            nlohmann::json{{"deviceId", "bench-inprocess-" + std::to_string(t)}, {"createAccount", true}}.dump()))
                              ["data"]["sessionTicket"]);
    for (auto _ : state) {
        LoadResult load = RunThreads(ClientThreads, RequestsPerThread, [&](int t) {
            return [&, t](int) {
                // There is no HTTP status here, so the "data" field in the reply text alone tells
                // success from an error.
                return service.Handle(BackendProtocol::Op::ExecuteFunction, tickets[t],
                                      R"({"name":"BenchAddPaper","arguments":{"amount":1}})")
                           .find("\"data\"") != std::string::npos;
            };
        });
        state.SetIterationTime(load.seconds);
        Report(state, load, "call_");
    }
}

void BM_Login(benchmark::State &state) {
    int port = SmallServer().Port();
    for (auto _ : state) {
        std::vector<std::unique_ptr<httplib::Client>> clients;
        for (int t = 0; t < ClientThreads; ++t)
            clients.push_back(NewClient(port));
        LoadResult load = RunThreads(ClientThreads, RequestsPerThread, [&](int t) {
            return [&, t](int i) {
                // Each thread goes round 50 devices of its own, 400 accounts in all. The first 50
                // calls of a thread make accounts and the other 950 log in to existing ones, so
                // the figure is mostly about returning players.
                std::string body =
                    nlohmann::json{{"deviceId", "bench-login-" + std::to_string(t) + "-" + std::to_string(i % 50)},
                                   {"createAccount", true}}
                        .dump();
                return Good(clients[t]->Post("/api/LoginWithDeviceId", body, "application/json"));
            };
        });
        state.SetIterationTime(load.seconds);
        Report(state, load, "login_");
    }
}

// How long the first leaderboard call took: the one that ranks the 100k accounts.
double firstLeaderboardMillis = 0;

// Tickets of players spread over the 100k board, logged in once; then the board's first call, apart from
// the figures of the calls after it.
const std::vector<std::string> &LeaderboardTickets() {
    // The lambda runs once, on the first call, and later calls only return the list. Benchmarks
    // call this before their timed load so that neither the logins nor the first ranking fall into
    // it.
    static std::vector<std::string> tickets = [] {
        std::vector<std::string> list;
        // A longer timeout than the default 5 s, because the first ranking goes over this
        // connection.
        auto client = NewClient(LeaderboardServer().Port(), 30);
        std::mt19937 random(7);
        while (list.size() < 64) {
            int player = 1 + static_cast<int>(random() % LeaderboardAccounts);
            if (player % 97 == 0)
                continue; // banned
            // A failed login is dropped and another player is drawn. The fixed seed draws the same
            // players on each run, and one may appear twice.
            std::string ticket = Login(*client, "lb-device-" + std::to_string(player));
            if (!ticket.empty())
                list.push_back(ticket);
        }
        auto begin = Clock::now();
        client->Post("/api/GetLeaderboardAroundPlayer", {{std::string(BackendProtocol::TicketHeader), list[0]}},
                     R"({"statistic":"AmountDamage","count":1})", "application/json");
        firstLeaderboardMillis = Millis(Clock::now() - begin);
        return list;
    }();
    return tickets;
}

std::function<bool(int)> AroundPlayerCalls(int thread) {
    // A shared_ptr because std::function needs a callable that can be copied, which a captured
    // unique_ptr would prevent. The connection lives as long as the request function.
    auto client = std::shared_ptr<httplib::Client>(NewClient(LeaderboardServer().Port(), 10));
    return [client, thread](int i) {
        const auto &tickets = LeaderboardTickets();
        // Threads start 13 tickets apart and step through the 64 in turn, so they ask for
        // different players at a given moment: thread 2 at call 50 uses (26 + 50) % 64 = 12.
        httplib::Headers headers{
            {std::string(BackendProtocol::TicketHeader), tickets[(thread * 13 + i) % tickets.size()]}};
        return Good(client->Post("/api/GetLeaderboardAroundPlayer", headers,
                                 R"({"statistic":"AmountDamage","count":1})", "application/json"));
    };
}

void BM_LeaderboardAroundPlayer(benchmark::State &state) {
    int threads = static_cast<int>(state.range(0));
    // Called for its effect: the tickets and the first ranking are ready before the clock starts.
    LeaderboardTickets();
    for (auto _ : state) {
        LoadResult load = RunThreads(threads, 200, AroundPlayerCalls);
        state.SetIterationTime(load.seconds);
        Report(state, load, "around_");
        state.counters["first_call_ms"] = firstLeaderboardMillis;
    }
}

void BM_LeaderboardDeepPage(benchmark::State &state) {
    const auto &tickets = LeaderboardTickets();
    for (auto _ : state) {
        LoadResult load = RunThreads(1, 200, [&](int) {
            auto client = std::shared_ptr<httplib::Client>(NewClient(LeaderboardServer().Port(), 10));
            return [client, &tickets](int i) {
                httplib::Headers headers{{std::string(BackendProtocol::TicketHeader), tickets[0]}};
                // The start moves with each call, from 40000 to 40000 + 97 × 199 = 59303, so the
                // same page is not asked for twice and all of them lie deep in the board of 100000
                // accounts.
                std::string body = nlohmann::json{{"statistic", "AmountDamage"},
                                                  {"start", 40000 + 97 * i},
                                                  {"count", 25}}
                                       .dump();
                return Good(client->Post("/api/GetLeaderboard", headers, body, "application/json"));
            };
        });
        state.SetIterationTime(load.seconds);
        Report(state, load, "page_");
    }
}

std::function<bool(int)> LeaderboardLogins(int thread) {
    auto client = std::shared_ptr<httplib::Client>(NewClient(LeaderboardServer().Port(), 10));
    return [client, thread](int i) {
        // Spreads the logins over the existing accounts: thread 3 at call 10 takes 1 + (23757 +
        // 310) = 24068. The result stays within 1 to 100000, so no login makes a new account.
        std::string device = "lb-device-" + std::to_string(1 + (thread * 7919 + i * 31) % LeaderboardAccounts);
        std::string body = nlohmann::json{{"deviceId", device}, {"createAccount", true}}.dump();
        auto reply = client->Post("/api/LoginWithDeviceId", body, "application/json");
        return reply && reply->status == 200; // banned players are answered too, with their error
    };
}

void BM_LoginBesideLeaderboard(benchmark::State &state) {
    constexpr int LoginThreads = 4;
    LeaderboardTickets();
    for (auto _ : state) {
        // The same logins are run twice, first with nothing beside them, so that the readers are
        // the only planned difference between the two figures.
        LoadResult alone = RunThreads(LoginThreads, 500, LeaderboardLogins);
        std::atomic<bool> stop{false};
        // The million calls are only an upper bound: the reader ends when the flag is set or its
        // time budget is spent.
        std::thread reader([&] { RunThreads(1, 1000000, AroundPlayerCalls, &stop); });
        LoadResult beside = RunThreads(LoginThreads, 500, LeaderboardLogins);
        stop = true;
        // Joined before the flag goes out of scope, because the reader holds a pointer to it.
        reader.join();
        state.SetIterationTime(beside.seconds);
        Report(state, alone, "alone_");
        Report(state, beside, "beside_");
        // 1 means the readers cost the logins nothing; 0.5 means half as many logins per second.
        state.counters["ratio"] = alone.Rate() > 0 ? beside.Rate() / alone.Rate() : 0;
    }
}

// Connections that send a request header one byte at a time, never finishing it.
class Tricklers {
public:
    // Connects one after another and stops at the first failure, such as running out of
    // descriptors, so there may be fewer connections than asked for. Count() gives the real
    // number.
    Tricklers(int port, int count) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0)
                break;
            if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                close(fd);
                break;
            }
            fds.push_back(fd);
        }
        // Started last, when the list of descriptors is complete: the thread reads it without a
        // lock, and nothing adds to it afterwards.
        thread = std::thread([this] {
            static const std::string header = "POST /api/LoginWithDeviceId HTTP/1.1\r\nHost: x\r\nX-Pad: ";
            for (size_t step = 0; !stop; ++step) {
                // Round 0 sends "P" on each connection, round 1 "O", and so on. Past the end the
                // last character, a space, is repeated, so the blank line that ends a header does
                // not come. MSG_NOSIGNAL keeps a closed connection from killing the process, and
                // MSG_DONTWAIT keeps a full one from holding up the others.
                for (int fd : fds)
                    send(fd, &header[std::min(step, header.size() - 1)], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                // One second between rounds, slept in tenths so that the destructor waits about
                // 100 ms for the thread and not the whole second.
                for (int i = 0; i < 10 && !stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~Tricklers() {
        // The thread must have ended before the descriptors are closed, or it could send on a
        // number the system has already given to something else.
        stop = true;
        thread.join();
        for (int fd : fds)
            close(fd);
    }
    size_t Count() const { return fds.size(); }
    // How many the server has closed.
    size_t Closed() const {
        size_t closed = 0;
        for (int fd : fds) {
            char byte;
            // Looks without waiting and without taking the byte. 0 means the server closed the
            // connection, EAGAIN that it is open with nothing to read. A connection with an unread
            // reply still counts as open.
            ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                ++closed;
        }
        return closed;
    }

private:
    std::vector<int> fds;
    std::atomic<bool> stop{false};
    std::thread thread;
};

void BM_LoginBesideTricklers(benchmark::State &state) {
    int port = SmallServer().Port();
    for (auto _ : state) {
        Tricklers tricklers(port, 2000);
        // Gives the server time to take in the connections and their first bytes before the logins
        // begin.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // One client logging in again and again, as players arrive; a login that gets no answer within 2 s
        // counts as failed, and three failures end the run.
        auto client = NewClient(port, 2);
        std::atomic<int> failed{0};
        std::atomic<bool> stop{false};
        LoadResult load = RunThreads(1, 200, [&](int) {
            return [&](int i) {
                bool ok = !Login(*client, "bench-trickle-" + std::to_string(i % 20)).empty();
                // The flag is looked at before the next call, so the third failure ends the load.
                // With a server that answers nothing, it stops there and does not wait through all
                // 200 timeouts.
                if (!ok && ++failed >= 3)
                    stop = true;
                return ok;
            };
        }, &stop);
        state.SetIterationTime(load.seconds);
        Report(state, load, "login_");
        // Read while the connections are still up. The number closed shows whether the server
        // dropped slow connections during the load or kept them and served the logins beside them.
        state.counters["tricklers"] = static_cast<double>(tricklers.Count());
        state.counters["tricklers_closed"] = static_cast<double>(tricklers.Closed());
    }
}
} // namespace

// One iteration each, because a single pass is already a whole load with its own count and time
// limits. Manual time takes the seconds the benchmark reports and leaves its preparation out.
BENCHMARK(BM_ServerFunction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerFunctionInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Login)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// Run twice; the argument is the thread count that the function reads from range(0).
BENCHMARK(BM_LeaderboardAroundPlayer)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeaderboardDeepPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoginBesideLeaderboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoginBesideTricklers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    // The shared servers are made during this call by the first benchmark that needs them. As
    // static objects they are destroyed after main returns, and that is when their temporary
    // stores are deleted.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
