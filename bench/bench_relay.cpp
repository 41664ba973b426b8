// Load on the TCP relay: rooms of 8 clients on loopback, each client sending 10 remote calls a
// second that the server fans out to the 7 others. Reports delivered messages per second and the
// hop latency (send to delivery) percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "relay/TcpIo.h"
#include "relay/TcpTransport.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RelayTcpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int playersPerRoom = 8;
constexpr double sendRate = 10.0;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One bench client: a raw protocol peer over TcpTransport. Its events run on one strand.
struct BenchClient {
    std::unique_ptr<TcpTransport> link;
    std::atomic<int32_t> viewId{0};
    std::atomic<bool> joined{false};
    std::atomic<bool> measuring{false};
    std::vector<int64_t> latencies; // touched only by this client's strand until the end
    int64_t delivered = 0;
    wire::Message request; // sent once the server has welcomed this client

    void Open(uint16_t port, const std::shared_ptr<TcpIo> &io, wire::Message roomRequest) {
        request = std::move(roomRequest);
        link = std::make_unique<TcpTransport>("127.0.0.1", port, io);
        wire::ClientTransport::Events events;
        events.opened = [this] { Send(wire::Hello{"bench", 0, ""}); };
        events.message = [this](std::vector<uint8_t> payload) { OnMessage(payload); };
        link->Open(std::move(events));
    }
    void Send(const wire::Message &m) { link->Send(wire::Protocol::Encode(m)); }

    void OnMessage(const std::vector<uint8_t> &payload) {
        std::string error;
        auto message = wire::Protocol::Decode(payload, error);
        if (!message)
            return;
        if (auto *rpc = std::get_if<wire::RpcEvent>(&*message)) {
            if (measuring.load(std::memory_order_relaxed) && !rpc->args.empty()) {
                latencies.push_back(NowNs() - rpc->args[0].Or<int64_t>(0));
                ++delivered;
            }
        } else if (std::holds_alternative<wire::Welcome>(*message)) {
            Send(request);
        } else if (auto *joinedRoom = std::get_if<wire::Joined>(&*message)) {
            if (joinedRoom->localActor == 1) {
                viewId = joinedRoom->viewBlockFirst;
                Send(wire::Instantiate{viewId, "Tank", {}, {}, 0, {}, false});
            }
            joined = true;
        } else if (auto *created = std::get_if<wire::ObjectCreated>(&*message)) {
            viewId = created->viewId;
        }
    }
};

bool WaitUntil(const std::function<bool()> &condition, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

void BM_RelayFanOut(benchmark::State &state) {
    const int rooms = static_cast<int>(state.range(0));
    const double seconds = 3.0;
    auto relay = std::make_shared<RelayServer>();
    relay->SetLog([](const std::string &) {});
    RelayTcpServer server(relay, 4);
    if (!server.Start("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    auto io = std::make_shared<TcpIo>(4);
    std::vector<std::unique_ptr<BenchClient>> clients;
    for (int i = 0; i < rooms * playersPerRoom; ++i)
        clients.push_back(std::make_unique<BenchClient>());

    // Each room's first client creates it, then the others find it by its lobby key.
    for (int r = 0; r < rooms; ++r) {
        auto &first = *clients[r * playersPerRoom];
        first.Open(server.Port(), io,
                   wire::CreateRoom{"", true, true, playersPerRoom, {{"k", wire::Value(r)}}, {"k"}, "p", {}});
    }
    if (!WaitUntil(
            [&] {
                return std::all_of(clients.begin(), clients.end(), [&, i = 0](auto &c) mutable {
                    return (i++ % playersPerRoom) != 0 || c->viewId != 0;
                });
            },
            20)) {
        state.SkipWithError("rooms not created");
        return;
    }
    for (int r = 0; r < rooms; ++r)
        for (int p = 1; p < playersPerRoom; ++p) {
            auto &c = *clients[r * playersPerRoom + p];
            c.Open(server.Port(), io, wire::JoinRandom{{{"k", wire::Value(r)}}, playersPerRoom, "p", {}});
        }
    if (!WaitUntil([&] { return std::all_of(clients.begin(), clients.end(), [](auto &c) { return c->viewId != 0; }); },
                   30)) {
        state.SkipWithError("clients did not join");
        return;
    }

    for (auto _ : state) {
        for (auto &c : clients)
            c->measuring = true;
        // Sends staggered evenly over each client's 100 ms period.
        const auto period = std::chrono::duration<double>(1.0 / sendRate);
        const auto start = Clock::now();
        std::vector<Clock::time_point> next(clients.size());
        for (size_t i = 0; i < clients.size(); ++i)
            next[i] = start + std::chrono::duration_cast<Clock::duration>(period * (double(i) / clients.size()));
        int64_t sent = 0;
        const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            auto now = Clock::now();
            for (size_t i = 0; i < clients.size(); ++i) {
                if (next[i] > now)
                    continue;
                next[i] += std::chrono::duration_cast<Clock::duration>(period);
                clients[i]->Send(wire::Rpc{clients[i]->viewId,
                                           "SyncTowerRotate",
                                           static_cast<uint8_t>(wire::RpcTarget::Others),
                                           {wire::Value(NowNs())}});
                ++sent;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the last sends land
        for (auto &c : clients)
            c->measuring = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

        std::vector<int64_t> all;
        int64_t delivered = 0;
        for (auto &c : clients) {
            all.insert(all.end(), c->latencies.begin(), c->latencies.end());
            delivered += c->delivered;
        }
        std::sort(all.begin(), all.end());
        auto percentile = [&](double p) {
            return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * all.size()))] / 1e6;
        };
        state.counters["clients"] = double(clients.size());
        state.counters["sent_per_s"] = double(sent) / seconds;
        state.counters["delivered_per_s"] = double(delivered) / seconds;
        state.counters["expected_per_s"] = double(sent) * (playersPerRoom - 1) / seconds;
        state.counters["p50_ms"] = percentile(0.50);
        state.counters["p99_ms"] = percentile(0.99);
        state.counters["max_ms"] = all.empty() ? 0.0 : all.back() / 1e6;
    }
    for (auto &c : clients)
        c->link->Close();
    server.Stop();
}

} // namespace

BENCHMARK(BM_RelayFanOut)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
