// Backend throughput and latency over HTTP on loopback: 8 client threads, each with its own kept-alive
// connection, as many game clients would use it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/Log.h"
#include "server/backend/BackendHttpServer.h"
#include "server/backend/BackendProtocol.h"
#include "server/backend/BackendService.h"

namespace {
constexpr int ClientThreads = 8;
constexpr int RequestsPerThread = 1000;

struct Server {
    std::string path;
    std::unique_ptr<BackendService> service;
    std::unique_ptr<BackendHttpServer> http;

    Server() {
        path = (std::filesystem::temp_directory_path() / ("tanks-bench-" + std::to_string(getpid()) + ".db")).string();
        Remove();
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
        http->Start("127.0.0.1", 0);
    }
    ~Server() {
        http.reset();
        service.reset();
        Remove();
    }
    void Remove() {
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
};

Server &TheServer() {
    static Server server;
    return server;
}

std::string Login(httplib::Client &client, const std::string &device) {
    auto reply = client.Post("/api/LoginWithDeviceId",
                             nlohmann::json{{"deviceId", device}, {"createAccount", true}}.dump(), "application/json");
    return nlohmann::json::parse(reply->body)["data"]["sessionTicket"].get<std::string>();
}

// Runs `request` RequestsPerThread times on each client thread; reports the rate and p50/p99 latency.
template <class MakeRequest> void RunLoad(benchmark::State &state, MakeRequest makeRequest) {
    std::vector<double> latencies;
    double seconds = 0;
    int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> perThread(ClientThreads);
        std::atomic<int64_t> failed{0};
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < ClientThreads; ++t)
            threads.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", TheServer().http->Port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                auto request = makeRequest(client, t);
                perThread[t].reserve(RequestsPerThread);
                for (int i = 0; i < RequestsPerThread; ++i) {
                    auto begin = std::chrono::steady_clock::now();
                    if (!request(i))
                        ++failed;
                    perThread[t].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        requests += int64_t(ClientThreads) * RequestsPerThread;
        failures += failed;
        for (auto &list : perThread)
            latencies.insert(latencies.end(), list.begin(), list.end());
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) { return latencies[static_cast<size_t>(p * (latencies.size() - 1))]; };
    state.counters["req_per_s"] = static_cast<double>(requests) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failures"] = static_cast<double>(failures);
}

bool Good(const httplib::Result &reply) {
    return reply && reply->status == 200 && reply->body.find("\"data\"") != std::string::npos;
}

void BM_Login(benchmark::State &state) {
    RunLoad(state, [](httplib::Client &client, int thread) {
        return [&client, thread](int i) {
            std::string body = nlohmann::json{
                {"deviceId", "bench-login-" + std::to_string(thread) + "-" + std::to_string(i % 50)},
                {"createAccount",
                 true}}.dump();
            return Good(client.Post("/api/LoginWithDeviceId", body, "application/json"));
        };
    });
}

void BM_ServerFunction(benchmark::State &state) {
    RunLoad(state, [](httplib::Client &client, int thread) {
        httplib::Headers headers{
            {std::string(BackendProtocol::TicketHeader), Login(client, "bench-fn-" + std::to_string(thread))}};
        return [&client, headers](int) {
            return Good(client.Post("/api/ExecuteFunction", headers,
                                    R"({"name":"BenchAddPaper","arguments":{"amount":1}})", "application/json"));
        };
    });
}
} // namespace

BENCHMARK(BM_Login)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerFunction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
