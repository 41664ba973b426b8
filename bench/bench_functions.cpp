// The game's battle functions with their checks against the relay's record of the room: one battle's result
// ("BreakWeapon" at the start, "FinishRound" at the end) straight through the service, as many times as the
// iteration asks, with the latency of each "FinishRound".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "server/backend/BackendService.h"
#include "support/FakeBattleLedger.h"

namespace {
// Battles in one iteration; with the three iterations registered below, the percentiles come from
// 6,000 samples.
constexpr int Battles = 2000;

// The ledger is shared with the service through the options, so the benchmark can rewrite the
// room's record between two calls while the service keeps running on the same database.
struct Bench {
    std::string path;
    std::shared_ptr<FakeBattleLedger> ledger = std::make_shared<FakeBattleLedger>();
    std::unique_ptr<BackendService> service;
    std::string ticket, player, gun;

    Bench() {
        // The process id in the name keeps two benchmark runs at the same time from opening one
        // database.
        path = (std::filesystem::temp_directory_path() / ("tanks-bench-fn-" + std::to_string(getpid()) + ".db"))
                   .string();
        // A run that was killed leaves its files behind, and process ids are reused, so the path
        // is cleared before the service opens it.
        Remove();
        BackendServiceOptions options;
        options.databasePath = path;
        options.seedDirectory = TANKS_DATA_DIR "/backend";
        options.battleLedger = ledger;
        service = std::make_unique<BackendService>(options);
        // A function added for this service only, which hands back the instance id that every
        // "BreakWeapon" call needs. The durability of 1000000 is far above the 6,000 battles
        // played with the gun.
        service->AddFunction("BenchGun", [](ServerFunctionContext &context, const FunctionArgs &) {
            ItemRecord item = context.GrantItem("PaperGun", {{"equiped", "true"}, {"currentDurability", "1000000"}});
            return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        // The login comes first, with no ticket: Function() sends the stored ticket, so "BenchGun"
        // can't be called until it is set.
        ticket = Call("LoginWithDeviceId", "", {{"deviceId", "bench"}, {"createAccount", true}})["data"]["sessionTicket"];
        player = *service->PlayerOfTicket(ticket);
        gun = Function("BenchGun", nlohmann::json::object())["data"]["result"]["instanceId"];
    }
    ~Bench() {
        // Members are destroyed only after this body ends, so the service is released by hand
        // here; otherwise its files would be deleted while it still held them.
        service.reset();
        Remove();
    }
    void Remove() {
        // SQLite keeps its write-ahead log and shared memory beside the database. Removing a file
        // that doesn't exist is no error, so this also works on a first run.
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
    // Requests and replies pass through JSON text both ways, so each measured latency includes
    // that conversion.
    nlohmann::json Call(std::string_view op, const std::string &t, const nlohmann::json &body) {
        return nlohmann::json::parse(service->Handle(op, t, body.dump()));
    }
    nlohmann::json Function(const std::string &name, const nlohmann::json &arguments) {
        return Call("ExecuteFunction", ticket, {{"name", name}, {"arguments", arguments}});
    }
};

void BM_BattleResult(benchmark::State &state) {
    Bench bench;
    std::vector<double> latencies;
    int64_t refused = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Battles; ++i) {
            bench.ledger->OpenBattle("1x1", {bench.player});
            bench.Function("BreakWeapon", {{"InstanceItemID", bench.gun}});
            bench.ledger->Advance(60);
            // The record has to be in place before "FinishRound": the 100 damage here equals the
            // RoundDmg reported below.
            bench.ledger->SetMember(bench.player, "DamageAmount", int32_t(100));
            bench.ledger->SetRoom("RedTeamPlayers", int32_t(0));
            // This inner clock starts after "BreakWeapon" and the ledger changes, so the latencies
            // hold "FinishRound" alone.
            auto begin = std::chrono::steady_clock::now();
            nlohmann::json reply = bench.Function(
                "FinishRound", {{"RoundDmg", 100}, {"RoundKills", 1}, {"RoundRslt", "win"}, {"RoundGun", "PaperGun"}});
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            // Adds 1 for any answer but "GOOD"; a reply without a messageValue counts as refused
            // too.
            refused += reply["data"]["result"].value("messageValue", std::string()) != "GOOD";
        }
        // The reported time covers the whole loop, ledger changes and "BreakWeapon" included, but
        // not the construction of Bench.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    double total = 0;
    for (double l : latencies)
        total += l;
    // Latencies are in milliseconds, hence the 1000: a mean of 0.5 ms gives 2,000 per second.
    state.counters["finish_per_s"] = 1000.0 * static_cast<double>(latencies.size()) / total;
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    // Needs the sort above. With 6,000 samples, 0.99 * 5999 = 5939.01, so this reads index 5939.
    state.counters["p99_ms"] = latencies[static_cast<size_t>(0.99 * static_cast<double>(latencies.size() - 1))];
    state.counters["refused"] = static_cast<double>(refused);
}
} // namespace

BENCHMARK(BM_BattleResult)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
