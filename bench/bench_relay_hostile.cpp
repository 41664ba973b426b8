// A well-behaved room's round trip on the TCP relay while hostile clients do their worst beside it, on
// loopback and bounded in time: one phase per attack, each printing the good room's round trip (a call to
// the other member and its answer back) and the process's resident memory. The attacks are those the relay
// was seen to fail under: members that never read, streams of large arrays, messages past the limits,
// version churn, view-block churn, and a flood of idle and trickling connections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "relay/wire/Protocol.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RelayTcpServer.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
// Each phase is measured for this long after a 0.3 s lead-in, so the seven phases take about 23 s,
// plus the time to connect and to join threads.
constexpr double phaseSeconds = 3.0;

// Steady time has no meaning outside this process. It serves here because the same thread takes
// both ends of a trip.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Two members of one room: the caller's call goes to the answerer, whose answer comes back.
class GoodRoom {
public:
    // The order matters: waiting for the caller's Joined puts the room on the relay before the
    // answerer asks for a random one. Both greet with "good", a string none of the attacks uses.
    explicit GoodRoom(uint16_t port) : caller(port), answerer(port) {
        caller.Send(wire::Hello{"good", 0, ""});
        caller.Send(wire::CreateRoom{"good room", true, true, 2, {}, {}, "caller", {}});
        auto joined = caller.Expect<wire::Joined>();
        // Written before the answering thread starts and not changed afterwards, so both threads
        // read it without a lock.
        view = joined ? joined->viewBlockFirst : 0;
        caller.Send(wire::Instantiate{view, "Tank", {}, {}, 0, {}, false});
        answerer.Send(wire::Hello{"good", 0, ""});
        answerer.Send(wire::JoinRandom{});
        answerer.Expect<wire::Joined>();
        // Started last, once the answerer's Joined has been taken: from here on this thread alone
        // reads from that peer.
        answering = std::thread([this] {
            while (!stop) {
                // The short wait brings the loop back to look at stop even when nothing arrives.
                auto m = answerer.Receive(0.2);
                if (!m)
                    continue;
                // Other messages are dropped. The arguments go back as they came.
                if (auto *call = std::get_if<wire::RpcEvent>(&*m))
                    answerer.Send(wire::Rpc{view, "Answer", uint8_t(wire::RpcTarget::Others), call->args});
            }
        });
    }
    // The shutdown wakes a Receive still waiting on the socket, and the join must come before the
    // peers are destroyed, because the thread uses the answerer to its last turn.
    ~GoodRoom() {
        stop = true;
        ::shutdown(answerer.fd, SHUT_RDWR);
        answering.join();
    }
    // Round trips (ms) of one call every 5 ms for the time given.
    std::vector<double> Measure(double seconds) {
        // One call is in flight at a time, so a slow relay gives fewer samples as well as longer
        // ones. The trips are returned in ascending order, which the percentile lookup and the
        // maximum in the benchmark rely on.
        std::vector<double> trips;
        auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (SteadyClock::now() < end) {
            int64_t sent = NowNs();
            caller.Send(wire::Rpc{view, "Ping", uint8_t(wire::RpcTarget::Others), {wire::Value(sent)}});
            auto answer = caller.Expect<wire::RpcEvent>();
            // A missing answer is entered as 1000 ms instead of being left out, so that lost calls
            // raise the percentiles. The trip is taken from the local start time, not from the
            // value sent along.
            trips.push_back(answer ? double(NowNs() - sent) / 1e6 : 1000.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::sort(trips.begin(), trips.end());
        return trips;
    }

private:
    LoopbackPeer caller, answerer;
    int32_t view = 0;
    std::atomic<bool> stop{false};
    std::thread answering;
};

// Runs an attack on its own threads until told to stop.
class Attack {
public:
    // The threads hold this object's address and refer to its stop flag, so an Attack must not
    // move while they run; the benchmark keeps each one behind a unique_ptr.
    Attack(int threads, std::function<void(int, const std::atomic<bool> &)> body) {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this, body, i] { body(i, stop); });
    }
    // Blocks until every body has returned, so a body has to look at stop in whatever loop it
    // runs. One that has already given up is simply joined.
    ~Attack() {
        stop = true;
        for (auto &w : workers)
            w.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
};

// Each round makes a room for two with a fresh pair of connections. The sleeper sends its greeting
// and its join and never reads, while the writer floods the room until a send fails, the count
// runs out or the phase ends.
void NeverReading(uint16_t port, int index, const std::atomic<bool> &stop) {
    while (!stop) {
        LoopbackPeer writer(port), sleeper(port, 4096);
        writer.Send(wire::Hello{"hostile", 0, ""});
        // The name doubles as the room's "r" property, so a sleeper asks for its own writer's
        // room, such as "sleepy 3", and not for that of another thread.
        std::string room = "sleepy " + std::to_string(index);
        writer.Send(wire::CreateRoom{room, true, true, 2, {{"r", wire::Value(room)}}, {"r"}, "w", {}});
        auto joined = writer.Expect<wire::Joined>();
        if (!joined)
            return;
        writer.Send(wire::Instantiate{joined->viewBlockFirst, "Tank", {}, {}, 0, {}, false});
        sleeper.Send(wire::Hello{"hostile", 0, ""});
        sleeper.Send(wire::JoinRandom{{{"r", wire::Value(room)}}, 2, "s", {}});
        std::string blob(2048, 'x');
        // Until the relay lets the sleeper go (the writer hears it leave), then again.
        for (int i = 0; i < 100000 && !stop; ++i)
            if (!writer.Send(wire::Rpc{joined->viewBlockFirst, "Flood", 1, {wire::Value(blob)}}))
                break;
    }
}

// One connection, alone in its room, sends streams without reading anything after its Joined.
void LargeArrays(uint16_t port, int index, const std::atomic<bool> &stop) {
    LoopbackPeer c(port);
    c.Send(wire::Hello{"hostile", 0, ""});
    std::string room = "arrays " + std::to_string(index);
    c.Send(wire::CreateRoom{room, true, true, 2, {}, {}, "a", {}});
    auto joined = c.Expect<wire::Joined>();
    if (!joined)
        return;
    c.Send(wire::Instantiate{joined->viewBlockFirst, "Tank", {}, {}, 0, {}, false});
    // Within every limit: 255 texts of 200 bytes, about 52 KB, as fast as the socket takes them; every
    // eighth one is past the array limit and refused.
    wire::Value::Array big(255, wire::Value(std::string(200, 'y')));
    // Too long by its count of values, not by their bytes. It goes out at i = 7, 15, 23 and so on.
    wire::Value::Array tooBig(10000, wire::Value());
    for (int i = 0; !stop; ++i)
        if (!c.Send(wire::Stream{joined->viewBlockFirst, i % 8 == 7 ? tooBig : big}))
            break;
}

// Every turn is a new connection greeting with a string not used before, such as "churn-2-17". It
// then greets again with a 60,000-character string after asking for a room, and leaves.
void VersionChurn(uint16_t port, int index, const std::atomic<bool> &stop) {
    for (int i = 0; !stop; ++i) {
        LoopbackPeer c(port);
        c.Send(wire::Hello{"churn-" + std::to_string(index) + "-" + std::to_string(i), 0, ""});
        c.Send(wire::CreateRoom{});
        c.Send(wire::Hello{std::string(60000, 'v'), 0, ""});
        c.Send(wire::LeaveRoom{});
        // Waiting for Left keeps the connection open until the leave has been answered; the peer
        // is then destroyed and the next turn connects anew.
        c.Expect<wire::Left>();
    }
}

// The host stays in the room while the churner joins, asks for 100 view blocks and leaves, over
// and over.
void ViewBlockChurn(uint16_t port, int index, const std::atomic<bool> &stop) {
    LoopbackPeer host(port), churner(port);
    std::string room = "blocks " + std::to_string(index);
    host.Send(wire::Hello{"hostile", 0, ""});
    host.Send(wire::CreateRoom{room, true, true, 0, {{"r", wire::Value(room)}}, {"r"}, "h", {}});
    host.Expect<wire::Joined>();
    churner.Send(wire::Hello{"hostile", 0, ""});
    // Reads and discards what the host is sent, so that the host does not itself become a member
    // that never reads.
    std::thread drain([&] {
        while (!stop && host.Receive()) {
        }
    });
    while (!stop) {
        churner.Send(wire::JoinRandom{{{"r", wire::Value(room)}}, 0, "c", {}});
        for (int i = 0; i < 100; ++i)
            churner.Send(wire::RequestViewBlock{});
        churner.Send(wire::LeaveRoom{});
        // Waiting for Left holds the churn to one round at a time, and a missing one ends the
        // attack.
        if (!churner.Expect<wire::Left>())
            break;
    }
    ::shutdown(host.fd, SHUT_RDWR);
    // The shutdown above ends a pending Receive. The join has to come before the host and the
    // thread object go out of scope.
    drain.join();
}

// Opens up to 500 connections per thread before sending a byte, then holds them open until told to
// stop.
void Flood(uint16_t port, int, const std::atomic<bool> &stop) {
    std::vector<std::unique_ptr<LoopbackPeer>> idle;
    for (int i = 0; i < 500 && !stop; ++i)
        idle.push_back(std::make_unique<LoopbackPeer>(port));
    // Each sends a frame one byte at a time, one byte per connection per 10 ms; some send garbage.
    auto hello = wire::Protocol::Frame(wire::Protocol::Encode(wire::Hello{"trickle", 0, ""}));
    std::vector<uint8_t> garbage = {0xff, 0xff, 0xff, 0x7f, 1, 2, 3};
    for (size_t step = 0; !stop; ++step) {
        for (size_t i = 0; i < idle.size(); ++i) {
            // Of 500 connections, the 50 whose index is a multiple of ten send the garbage. Once
            // step passes the end of its bytes a connection falls silent but stays open.
            const auto &bytes = i % 10 == 0 ? garbage : hello;
            if (step < bytes.size())
                idle[i]->Raw({bytes[step]});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void BM_GoodRoomUnderAttack(benchmark::State &state) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Both ends of every connection live in this process: the flood's 4 x 500 connections alone
    // need 4000 descriptors, so the soft limit is raised to the hard one.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    auto relay = std::make_shared<RelayServer>();
    relay->SetLog([](const std::string &) {});
    RelayTcpServer server(relay, 4);
    if (!server.Start("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    uint16_t port = server.Port();
    // A null attack has two meanings, told apart by threads: 0 runs nothing, 1 runs all the other
    // attacks together, which makes 16 + 8 + 4 + 4 + 4 = 36 threads.
    struct Phase {
        const char *name;
        int threads;
        void (*attack)(uint16_t, int, const std::atomic<bool> &);
    } phases[] = {
        {"no attack", 0, nullptr},
        {"16 members that never read", 16, NeverReading},
        {"8 streams of 52 KB arrays", 8, LargeArrays},
        {"4 clients churning versions", 4, VersionChurn},
        {"4 clients churning view blocks", 4, ViewBlockChurn},
        {"4 x 500 idle and trickling connections", 4, Flood},
        {"all of them at once", 1, nullptr},
    };
    for (auto _ : state) {
        // The same two connections serve all the phases, so harm done to the room in one phase
        // would show in the later ones.
        GoodRoom good(port);
        std::printf("\ngood room's round trip while each attack runs (%.0f s each):\n", phaseSeconds);
        for (const auto &phase : phases) {
            std::vector<std::unique_ptr<Attack>> attacks;
            if (phase.attack) {
                attacks.push_back(std::make_unique<Attack>(
                    phase.threads, [port, f = phase.attack](int i, auto &stop) { f(port, i, stop); }));
            } else if (phase.threads == 1) {
                for (const auto &p : phases)
                    if (p.attack)
                        attacks.push_back(std::make_unique<Attack>(
                            p.threads, [port, f = p.attack](int i, auto &stop) { f(port, i, stop); }));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            auto trips = good.Measure(phaseSeconds);
            // Read before the attacks are cleared, so the figure is taken under load.
            size_t resident = ResidentBytes();
            attacks.clear();
            // Needs at least one trip. With 500 trips, 0.5 picks index 250 and 0.99 index 495; the
            // min keeps p = 1 inside the list.
            auto at = [&](double p) { return trips[std::min(trips.size() - 1, size_t(p * trips.size()))]; };
            std::printf("  %-40s p50 %6.2f  p99 %6.2f  max %7.2f ms  (%zu calls)  resident %6.1f MiB\n", phase.name,
                        at(0.5), at(0.99), trips.back(), trips.size(), double(resident) / (1 << 20));
            state.counters[std::string(phase.name) + " p99_ms"] = at(0.99);
        }
        // Gives the relay half a second to notice the closed connections. The good room still
        // exists here, so its two connections and its room are part of the counts.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::printf("  after the attacks: resident %.1f MiB, %zu connections, %zu rooms, %zu versions\n\n",
                    double(ResidentBytes()) / (1 << 20), server.ConnectionCount(), relay->RoomCount(),
                    relay->VersionCount());
    }
    server.Stop();
}

} // namespace

// A single iteration already runs all the phases, and real time is used because the work is spread
// over other threads and sleeps.
BENCHMARK(BM_GoodRoomUnderAttack)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
