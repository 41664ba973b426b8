// The TCP relay against its own ceiling: 200 rooms of 8 clients on loopback, each client sending remote calls
// that go to the 7 others. The same clients and load run first against a raw fan-out server (frames copied to
// the room's other connections, no decoding, no rooms logic) and then against the relay, in one run, so the
// figures can be read against what this machine's loopback does at the time. For each it prints the hop
// latency (send to delivery) at the base load of 10 calls/s per client, the highest load held with p99 under
// 5 ms, the relay's latency at 1.5 times its highest load, and the memory an idle connection costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "relay/wire/Protocol.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RelayTcpServer.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
// The load is 200 x 8 = 1600 client connections. At the base rate of 10 calls/s each they send
// 16,000 calls/s, and with 7 receivers per call that makes 112,000 deliveries/s.
constexpr int rooms = 200;
constexpr int playersPerRoom = 8;
constexpr double baseRate = 10.0; // calls per second per client
constexpr double latencyBoundMs = 5.0;
constexpr int serverThreads = 4;
constexpr int readerThreads = 4;
constexpr int senderThreads = 4;
constexpr int idleConnections = 2000;
// First payload byte of the frame that names a raw connection's room. It is looked at just in a
// connection's first frame, so later payloads may start with any byte and are copied as they are.
constexpr uint8_t rawJoin = 0xFE;

// Send stamps and arrival times both come from this steady clock in one process, so their
// difference is a latency without any clock synchronisation.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

std::vector<uint8_t> FrameOf(const wire::Message &m) {
    return wire::Protocol::Frame(wire::Protocol::Encode(m));
}

// ---- the raw ceiling: a fan-out server of the same shape with nothing but the copying ----

// Frames read from one connection are copied to the other connections of its room; each receiver's bytes of
// one read are written once at its end, straight from the reading thread when the socket takes them.
class RawFanOut {
public:
    explicit RawFanOut(int threads) : threadCount(threads), acceptor(context) {}
    ~RawFanOut() { Stop(); }

    // Binds port 0 so the system picks a free port, and returns that port for the clients. The
    // first accept is queued before the threads start, so the server is ready to take connections
    // when this returns.
    uint16_t Start() {
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        Accept();
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([this] { context.run(); });
        return acceptor.local_endpoint().port();
    }
    // Safe to repeat, and harmless before Start, because an empty thread list means there is
    // nothing to stop. It joins the context's threads, so it must not be called from a handler
    // running on one of them.
    void Stop() {
        if (threads.empty())
            return;
        asio::post(context, [this] {
            acceptor.close();
            std::lock_guard lock(mutex);
            // Each close is posted to the socket's own strand so it cannot run beside that
            // session's read handler. The posted handler holds a shared pointer, so the session
            // outlives the clear() below.
            for (auto &s : sessions)
                asio::post(s->socket.get_executor(), [s] {
                    // Flush may be sending on this descriptor from another connection's thread,
                    // outside the strand. This lock keeps the close from happening in the middle
                    // of that send.
                    std::lock_guard io(s->ioMutex);
                    s->socket.close();
                });
            sessions.clear();
        });
        // Without the guard, run() returns once the cancelled operations have completed. Keeping
        // it would leave the joins below waiting forever.
        work.reset();
        for (auto &t : threads)
            t.join();
        threads.clear();
    }

private:
    struct Session;
    struct Room {
        std::mutex mutex;
        std::vector<std::shared_ptr<Session>> members;
    };

    // Three kinds of exclusion meet here. The strand covers buffer, pending and room; mutex covers
    // queued, writing and scheduled; ioMutex covers the descriptor during a direct send or a
    // close. The out buffer belongs to whoever set writing, which is why it can be sent without
    // holding mutex.
    struct Session : std::enable_shared_from_this<Session> {
        Session(asio::ip::tcp::socket s, RawFanOut &owner) : socket(std::move(s)), owner(owner) {
            socket.non_blocking(true);
        }
        asio::ip::tcp::socket socket;
        RawFanOut &owner;
        // Null until the first frame has been read. The pointer stays valid because rooms are not
        // erased from the map while the server exists.
        Room *room = nullptr;
        std::array<uint8_t, 65536> buffer{};
        std::vector<uint8_t> pending;
        std::mutex mutex;
        std::vector<uint8_t> queued, out;
        bool writing = false, scheduled = false;
        std::mutex ioMutex;

        void Read() {
            // The captured shared pointer keeps the session alive while a read is outstanding. A
            // read error or end of stream starts no new read, which ends the chain for this
            // connection.
            socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](asio::error_code ec, size_t n) {
                if (!ec)
                    self->OnRead(n);
            });
        }
        void OnRead(size_t n) {
            // Receivers that this read made responsible for a flush. It is per thread to reuse its
            // capacity between reads, and it must be empty again before the handler ends, since
            // the next handler on this thread may serve another connection.
            thread_local std::vector<std::shared_ptr<Session>> dirty;
            pending.insert(pending.end(), buffer.data(), buffer.data() + n);
            size_t at = 0;
            // A frame is a 4-byte size in native byte order followed by that many bytes. With 12
            // bytes pending and a size of 5, the first frame takes 9 bytes, and the 3 left are too
            // few for a header, so they wait for the next read.
            while (pending.size() - at >= 4) {
                uint32_t size = 0;
                std::memcpy(&size, pending.data() + at, 4);
                if (pending.size() - at - 4 < size)
                    break;
                const uint8_t *frame = pending.data() + at;
                // The first frame assigns the room and is not forwarded. If it is not a
                // well-formed join the id stays 0 and the connection lands in room 0.
                if (!room) {
                    uint32_t id = 0;
                    if (size == 5 && frame[4] == rawJoin)
                        std::memcpy(&id, frame + 5, 4);
                    room = &owner.RoomOf(id);
                    std::lock_guard lock(room->mutex);
                    room->members.push_back(shared_from_this());
                } else {
                    // Queueing happens under the room lock, so two senders' frames reach each
                    // receiver's queue in the same relative order. The lock order is room first,
                    // then member, and Queue must therefore never take a room lock.
                    std::lock_guard lock(room->mutex);
                    for (auto &member : room->members)
                        if (member.get() != this && member->Queue(frame, 4 + size))
                            dirty.push_back(member);
                }
                at += 4 + size;
            }
            // Consumed frames are removed once per read instead of once per frame, so the
            // unfinished tail is moved a single time.
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
            // Flushing waits until the room lock has been released, so system calls do not hold up
            // other senders of the room. It also lets several frames from one read leave in a
            // single send.
            for (auto &member : dirty)
                member->Flush();
            dirty.clear();
            Read();
        }
        // True when the caller must flush it.
        bool Queue(const uint8_t *frame, size_t size) {
            std::lock_guard lock(mutex);
            queued.insert(queued.end(), frame, frame + size);
            // An active writer looks at the queue again before it stops, and a scheduled flush has
            // yet to run, so in both cases the bytes already have someone to send them. If one
            // read brings three frames for an idle receiver, the first call returns true and the
            // next two false, giving one flush.
            if (writing || scheduled)
                return false;
            return scheduled = true;
        }
        // Sends from the calling thread as long as the socket takes whole buffers, and hands the
        // rest to an asynchronous write when it does not. Setting writing makes the caller the
        // sole writer, which keeps the byte stream in order although several threads may call
        // this.
        void Flush() {
            std::unique_lock lock(mutex);
            scheduled = false;
            // The queue is checked again after each send because other threads can add frames
            // while the mutex is released. Those threads were told not to flush, so stopping
            // without this check would strand their frames.
            while (!writing && !queued.empty()) {
                writing = true;
                // Swapping lets senders fill queued while out is being sent, and the two vectors
                // keep exchanging their capacity instead of allocating anew.
                out.swap(queued);
                queued.clear();
                lock.unlock();
                ssize_t sent = 0;
                {
                    std::lock_guard io(ioMutex);
                    sent = socket.is_open()
                               ? ::send(socket.native_handle(), out.data(), out.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                               : -1;
                }
                size_t done = sent < 0 ? 0 : static_cast<size_t>(sent);
                // A short send leaves a remainder: with 1000 bytes in out and 600 accepted, done
                // is 600 and 400 go to the asynchronous write. EAGAIN counts as 0 accepted, so the
                // whole buffer goes there. After any other error writing stays true, and later
                // flushes leave this socket alone.
                if (done < out.size()) {
                    if (sent < 0 && errno != EAGAIN)
                        return;
                    // This thread usually belongs to another connection, while asio operations on
                    // a socket must not overlap. The write is therefore started on the receiver's
                    // strand, where its reads are handled too.
                    asio::post(socket.get_executor(), [self = shared_from_this(), done] {
                        asio::async_write(self->socket, asio::buffer(self->out.data() + done, self->out.size() - done),
                                          [self](asio::error_code ec, size_t) {
                                              if (ec)
                                                  return;
                                              {
                                                  // Until this point writing has kept other threads
                                                  // away from out. Clearing the flag first and
                                                  // flushing afterwards picks up frames queued during
                                                  // the asynchronous write.
                                                  std::lock_guard lock(self->mutex);
                                                  self->out.clear();
                                                  self->writing = false;
                                              }
                                              self->Flush();
                                          });
                    });
                    return;
                }
                lock.lock();
                out.clear();
                writing = false;
            }
        }
    };

    // Creates a room on first use. The map's lock is released on return, before the caller takes
    // the room's own lock, so the two are not held together.
    Room &RoomOf(uint32_t id) {
        std::lock_guard lock(mutex);
        auto &room = roomsById[id];
        if (!room)
            room = std::make_unique<Room>();
        return *room;
    }

    void Accept() {
        // Each accepted socket gets its own strand, which keeps one connection's handlers from
        // running at once while different connections still spread over the threads. An accept
        // error, including the cancellation caused by Stop, ends the accept loop.
        acceptor.async_accept(asio::make_strand(context), [this](asio::error_code ec, asio::ip::tcp::socket socket) {
            if (ec)
                return;
            // Nagle's algorithm could hold small frames back until an acknowledgement arrives, and
            // that wait would show up as server latency.
            socket.set_option(asio::ip::tcp::no_delay(true));
            auto session = std::make_shared<Session>(std::move(socket), *this);
            {
                std::lock_guard lock(mutex);
                sessions.push_back(session);
            }
            session->Read();
            Accept();
        });
    }

    int threadCount;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(context)};
    asio::ip::tcp::acceptor acceptor;
    std::vector<std::thread> threads;
    std::mutex mutex;
    // Declared after context, so rooms and sessions are destroyed before it. Their sockets still
    // need the context when they are torn down.
    std::unordered_map<uint32_t, std::unique_ptr<Room>> roomsById;
    std::vector<std::shared_ptr<Session>> sessions;
};

// ---- the load: clients on plain sockets, read by a few epoll threads, written by a few sender threads ----

struct LoadClient {
    int fd = -1;
    std::vector<uint8_t> pending;
    std::vector<uint8_t> frame; // the call it sends; its last 8 bytes are the send time
    // 0 means not known yet. A reader thread stores the id during set-up while the thread building
    // the target polls for it, hence the atomic.
    std::atomic<int32_t> viewId{0};
    std::atomic<bool> joined{false};
};

// What a reader does with one payload outside the measured traffic (the relay's set-up answers).
using SetupHandler = std::function<void(LoadClient &, const uint8_t *payload, size_t size)>;

// Splits the clients over the epoll threads by index, so each connection has a single reader and
// its partial frames need no lock. Data frames are counted at all times, but latencies are kept
// just while measuring is on. The clients must outlive this object.
class Readers {
public:
    Readers(std::vector<std::unique_ptr<LoadClient>> &clients, uint8_t dataType, SetupHandler setup)
        : dataType(dataType), setup(std::move(setup)) {
        for (int t = 0; t < readerThreads; ++t) {
            auto &w = workers.emplace_back(std::make_unique<Worker>());
            w->epoll = ::epoll_create1(0);
        }
        for (size_t i = 0; i < clients.size(); ++i) {
            auto &w = *workers[i % workers.size()];
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.ptr = clients[i].get();
            ::epoll_ctl(w.epoll, EPOLL_CTL_ADD, clients[i]->fd, &event);
        }
        // Threads start after every worker and registration is in place, so none of them sees the
        // worker list change.
        for (auto &w : workers)
            w->thread = std::thread([this, worker = w.get()] { Run(*worker); });
    }
    ~Readers() {
        stop = true;
        for (auto &w : workers) {
            w->thread.join();
            ::close(w->epoll);
        }
    }

    void SetMeasuring(bool on) { measuring = on; }
    int64_t Received() const {
        int64_t total = 0;
        for (auto &w : workers)
            total += w->received.load(std::memory_order_relaxed);
        return total;
    }
    // The latencies measured since the last call, in nanoseconds, sorted.
    std::vector<int64_t> TakeLatencies() {
        std::vector<int64_t> all;
        for (auto &w : workers) {
            std::lock_guard lock(w->mutex);
            all.insert(all.end(), w->latencies.begin(), w->latencies.end());
            w->latencies.clear();
        }
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    struct Worker {
        int epoll = -1;
        std::thread thread;
        std::mutex mutex;
        std::vector<int64_t> latencies;
        std::atomic<int64_t> received{0};
    };

    void Run(Worker &w) {
        std::vector<epoll_event> events(256);
        std::vector<uint8_t> scratch(1 << 16);
        while (!stop) {
            // The 20 ms timeout bounds how long a quiet worker takes to notice stop, and so how
            // long the destructor waits.
            int n = ::epoll_wait(w.epoll, events.data(), static_cast<int>(events.size()), 20);
            for (int i = 0; i < n; ++i) {
                auto &client = *static_cast<LoadClient *>(events[i].data.ptr);
                while (true) {
                    ssize_t got = ::recv(client.fd, scratch.data(), scratch.size(), MSG_DONTWAIT);
                    if (got <= 0)
                        break;
                    client.pending.insert(client.pending.end(), scratch.data(), scratch.data() + got);
                    // A read that does not fill the buffer has most likely emptied the socket,
                    // which saves a further recv. Registration is level-triggered, so bytes that
                    // arrive after it wake the next epoll_wait.
                    if (static_cast<size_t>(got) < scratch.size())
                        break;
                }
                Parse(w, client);
            }
        }
    }

    void Parse(Worker &w, LoadClient &client) {
        size_t at = 0;
        // One arrival time serves all frames parsed in this call. It is taken after the bytes were
        // received, so time spent waiting for the reader thread is part of the measured latency.
        int64_t now = NowNs();
        int64_t data = 0;
        // Held to the end of the function, past the update of received. A caller that sees the new
        // count and then takes the latencies therefore finds the matching samples.
        std::lock_guard lock(w.mutex);
        while (client.pending.size() - at >= 4) {
            uint32_t size = 0;
            std::memcpy(&size, client.pending.data() + at, 4);
            if (client.pending.size() - at - 4 < size)
                break;
            const uint8_t *payload = client.pending.data() + at + 4;
            // Nine bytes are the least that can hold the type byte and the 8-byte stamp. The stamp
            // is read from the end, so the differing headers of a raw call and a relayed event do
            // not matter.
            if (size >= 9 && payload[0] == dataType) {
                ++data;
                if (measuring.load(std::memory_order_relaxed)) {
                    int64_t sent = 0;
                    std::memcpy(&sent, payload + size - 8, 8);
                    w.latencies.push_back(now - sent);
                }
            } else if (setup) {
                setup(client, payload, size);
            }
            at += 4 + size;
        }
        client.pending.erase(client.pending.begin(), client.pending.begin() + static_cast<std::ptrdiff_t>(at));
        w.received.fetch_add(data, std::memory_order_relaxed);
    }

    uint8_t dataType;
    SetupHandler setup;
    std::vector<std::unique_ptr<Worker>> workers;
    std::atomic<bool> stop{false};
    std::atomic<bool> measuring{false};
};

struct Figures {
    double rate = 0; // calls per second per client
    double sentPerS = 0, deliveredPerS = 0, expectedPerS = 0;
    double p50 = 0, p99 = 0, max = 0; // milliseconds
    double cpuNsPerDelivery = 0;      // the whole process, clients included
    double switchesPerDelivery = 0;   // context switches, the whole process
    // Both conditions are needed. If calls were sent and none arrived, p99 is 0 and passes the
    // bound, and the delivery share is what rejects the step. At the base load of 112,000 expected
    // deliveries/s, at least 108,640 must arrive.
    bool Held() const { return p99 < latencyBoundMs && deliveredPerS >= 0.97 * expectedPerS; }
};

// One target (raw or relay) with its connected clients; runs a load for a while and measures it.
class Target {
public:
    Target(std::vector<std::unique_ptr<LoadClient>> clients, std::unique_ptr<Readers> readers)
        : clients(std::move(clients)), readers(std::move(readers)) {}

    // Sends at a fixed schedule for the given time, waits for the deliveries, then computes the
    // figures from differences in the counters. Leftover samples are dropped and the counters read
    // before the senders start, so earlier runs do not enter the result.
    Figures Run(double rate, double seconds) {
        readers->TakeLatencies();
        int64_t receivedBefore = readers->Received();
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        readers->SetMeasuring(true);
        std::atomic<int64_t> sent{0};
        const auto period = std::chrono::duration<double>(1.0 / rate);
        const auto start = SteadyClock::now();
        const auto end =
            start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
        std::vector<std::thread> senders;
        for (int t = 0; t < senderThreads; ++t) {
            senders.emplace_back([&, t] {
                std::vector<size_t> mine;
                // Client i belongs to sender i % 4, so no two threads write to the same socket or
                // stamp the same frame.
                for (size_t i = t; i < clients.size(); i += senderThreads)
                    mine.push_back(i);
                std::vector<SteadyClock::time_point> next(mine.size());
                // First calls are spread over one period to avoid a burst from all clients at
                // once. At 10 calls/s the period is 100 ms, so client 800 of 1600 starts 50 ms in.
                for (size_t k = 0; k < mine.size(); ++k)
                    next[k] = start + std::chrono::duration_cast<SteadyClock::duration>(
                                          period * (double(mine[k]) / double(clients.size())));
                int64_t count = 0;
                while (true) {
                    auto now = SteadyClock::now();
                    if (now >= end)
                        break;
                    auto soonest = end;
                    for (size_t k = 0; k < mine.size(); ++k) {
                        if (next[k] <= now) {
                            // Advancing from the planned time, not from now, lets a sender that
                            // woke late catch up, so the average rate is kept.
                            next[k] += std::chrono::duration_cast<SteadyClock::duration>(period);
                            auto &c = *clients[mine[k]];
                            // Stamped just before the write, so latency starts at the actual send
                            // and leaves out any delay of the sender behind its schedule.
                            int64_t stamp = NowNs();
                            std::memcpy(c.frame.data() + c.frame.size() - 8, &stamp, 8);
                            if (WriteAll(c.fd, c.frame.data(), c.frame.size()))
                                ++count;
                        }
                        soonest = std::min(soonest, next[k]);
                    }
                    auto wait = soonest - SteadyClock::now();
                    // Gaps up to 100 microseconds are spun through, since a sleep could easily
                    // overshoot them. Longer ones are slept in pieces of at most 1 ms.
                    if (wait > std::chrono::microseconds(100))
                        std::this_thread::sleep_for(
                            std::min<SteadyClock::duration>(wait, std::chrono::milliseconds(1)));
                }
                sent += count;
            });
        }
        for (auto &t : senders)
            t.join();
        // Let the calls in flight land, then stop measuring.
        int64_t expected = sent * (playersPerRoom - 1);
        auto drainEnd = SteadyClock::now() + std::chrono::seconds(3);
        // Ends as soon as everything has arrived, or after 3 s when the server is too far behind
        // or has lost calls.
        while (readers->Received() - receivedBefore < expected && SteadyClock::now() < drainEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        readers->SetMeasuring(false);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        int64_t delivered = readers->Received() - receivedBefore;
        auto latencies = readers->TakeLatencies();

        Figures f;
        f.rate = rate;
        f.sentPerS = double(sent) / seconds;
        f.expectedPerS = double(expected) / seconds;
        // Deliveries that came after the drain window count as not held.
        f.deliveredPerS = double(std::min<int64_t>(delivered, int64_t(latencies.size()))) / seconds;
        // Takes the sample at the truncated index p * n, capped at the last one. With 150 samples
        // p99 is index 148. The division turns nanoseconds into milliseconds.
        auto percentile = [&](double p) {
            return latencies.empty()
                       ? 0.0
                       : double(latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))]) / 1e6;
        };
        f.p50 = percentile(0.50);
        f.p99 = percentile(0.99);
        f.max = latencies.empty() ? 0.0 : double(latencies.back()) / 1e6;
        auto cpu = [](const rusage &u) {
            return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e9 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e3;
        };
        // At least 1, so a run without deliveries does not divide by zero.
        double deliveries = std::max<double>(1, double(delivered));
        f.cpuNsPerDelivery = (cpu(after) - cpu(before)) / deliveries;
        f.switchesPerDelivery =
            double((after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw)) / deliveries;
        // A short pause so one step's backlog never counts against the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return f;
    }

    ~Target() {
        // The readers go first: their threads use the descriptors and the client objects, so
        // closing before they have been joined could make them read from a closed or reused
        // descriptor.
        readers.reset();
        for (auto &c : clients)
            ::close(c->fd);
    }

private:
    std::vector<std::unique_ptr<LoadClient>> clients;
    std::unique_ptr<Readers> readers;
};

// The int64 argument is a placeholder for the send stamp. It has to stay the last argument,
// because Target::Run overwrites the frame's last 8 bytes and Readers reads them back from there.
std::vector<uint8_t> CallFrame(int32_t viewId) {
    return FrameOf(
        wire::Rpc{viewId, "SyncTowerRotate", static_cast<uint8_t>(wire::RpcTarget::Others), {wire::Value(int64_t(0))}});
}

bool WaitUntil(const std::function<bool()> &condition, double seconds) {
    auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (SteadyClock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    return condition();
}

// The load's clients, connected; nothing when the server takes fewer.
std::optional<std::vector<std::unique_ptr<LoadClient>>> ConnectClients(uint16_t port) {
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = 0; i < rooms * playersPerRoom; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->fd = ConnectLoopback(port);
        if (c->fd < 0)
            return std::nullopt;
        clients.push_back(std::move(c));
    }
    return clients;
}

std::unique_ptr<Target> RawTarget(uint16_t port) {
    auto connected = ConnectClients(port);
    if (!connected)
        return nullptr;
    auto &clients = *connected;
    for (size_t i = 0; i < clients.size(); ++i) {
        auto &c = clients[i];
        uint32_t room = static_cast<uint32_t>(i / playersPerRoom);
        // The size 5 covers the tag byte and the 4-byte room id copied in below. Clients 0 to 7
        // name room 0, clients 8 to 15 room 1, and so on.
        std::vector<uint8_t> join = {5, 0, 0, 0, rawJoin, 0, 0, 0, 0};
        std::memcpy(join.data() + 5, &room, 4);
        WriteAll(c->fd, join.data(), join.size());
        // Any view id will do here, since the raw server copies the call without decoding it.
        c->frame = CallFrame(1000);
    }
    // The raw server forwards the sent bytes unchanged, so receivers see an Rpc. The variant index
    // serves as the type byte to look for.
    auto readers =
        std::make_unique<Readers>(clients, static_cast<uint8_t>(wire::Message(wire::Rpc{}).index()), SetupHandler{});
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the joins land
    // Moving the vector leaves the LoadClient objects where they are on the heap, so the addresses
    // stored in epoll stay valid.
    return std::make_unique<Target>(std::move(clients), std::move(readers));
}

std::unique_ptr<Target> RelayTarget(uint16_t port) {
    auto connected = ConnectClients(port);
    if (!connected)
        return nullptr;
    auto &clients = *connected;
    // Each room's first client creates it and a tank; the others find the room by its lobby key and call
    // on that tank.
    auto setup = [](LoadClient &c, const uint8_t *payload, size_t size) {
        std::string error;
        auto m = wire::Protocol::Decode(payload, size, error);
        if (!m)
            return;
        if (auto *joined = std::get_if<wire::Joined>(&*m)) {
            if (joined->localActor == 1) {
                // The creator uses the first id of its own block for the tank, so it knows the id
                // at once. The other clients learn it from ObjectCreated.
                c.viewId = joined->viewBlockFirst;
                auto create = FrameOf(wire::Instantiate{joined->viewBlockFirst, "Tank", {}, {}, 0, {}, false});
                WriteAll(c.fd, create.data(), create.size());
            }
            c.joined = true;
        } else if (auto *created = std::get_if<wire::ObjectCreated>(&*m)) {
            c.viewId = created->viewId;
        }
    };
    // The relay turns a client's Rpc into an RpcEvent for the receivers, so the type to count
    // differs from the raw target's.
    auto readers =
        std::make_unique<Readers>(clients, static_cast<uint8_t>(wire::Message(wire::RpcEvent{}).index()), setup);
    auto send = [](LoadClient &c, const wire::Message &m) {
        auto f = FrameOf(m);
        WriteAll(c.fd, f.data(), f.size());
    };
    for (int r = 0; r < rooms; ++r) {
        auto &first = *clients[r * playersPerRoom];
        send(first, wire::Hello{"bench", 0, ""});
        send(first, wire::CreateRoom{"", true, true, playersPerRoom, {{"k", wire::Value(r)}}, {"k"}, "p", {}});
    }
    // The rooms must exist before anyone searches for them. If the joins were sent at once, a
    // search could run before its room had been created.
    bool created = WaitUntil(
        [&] {
            for (int r = 0; r < rooms; ++r)
                if (clients[r * playersPerRoom]->viewId == 0)
                    return false;
            return true;
        },
        20);
    if (!created)
        return nullptr;
    for (int r = 0; r < rooms; ++r)
        for (int p = 1; p < playersPerRoom; ++p) {
            auto &c = *clients[r * playersPerRoom + p];
            send(c, wire::Hello{"bench", 0, ""});
            // The value of k is the room number, unique to each room, so the search can match just
            // the intended one and its 7 joiners bring it to 8 players.
            send(c, wire::JoinRandom{{{"k", wire::Value(r)}}, playersPerRoom, "p", {}});
        }
    if (!WaitUntil([&] { return std::all_of(clients.begin(), clients.end(), [](auto &c) { return c->viewId != 0; }); },
                   30))
        return nullptr;
    // Frames are built once the ids are known and before any sender runs. After that just the
    // stamp at their end changes.
    for (auto &c : clients)
        c->frame = CallFrame(c->viewId);
    return std::make_unique<Target>(std::move(clients), std::move(readers));
}

// The highest load held: doubling from the base load until it fails, then halving the step three times. A
// step that fails is run once more, so one burst of another process's load on a shared machine does not end
// the search; the better of the two counts.
Figures HighestHeld(Target &target, double seconds, std::vector<Figures> &trace) {
    // Both attempts go into the trace, so the printed steps can show a failure that the search did
    // not count.
    auto step = [&](double rate) {
        Figures f = target.Run(rate, seconds);
        trace.push_back(f);
        if (!f.Held()) {
            Figures again = target.Run(rate, seconds);
            trace.push_back(again);
            if (again.Held() || again.p99 < f.p99)
                f = again;
        }
        return f;
    };
    Figures good = step(baseRate);
    if (!good.Held())
        return good;
    double low = baseRate, high = 0;
    // Starting from 10 the doubling tries 20, 40 and so on up to 2560, as 5120 is past the limit.
    // If none of these fails, the last one held is returned without any halving.
    for (double rate = baseRate * 2; rate <= 5000; rate *= 2) {
        Figures f = step(rate);
        if (!f.Held()) {
            high = rate;
            break;
        }
        good = f;
        low = rate;
    }
    if (high == 0)
        return good;
    for (int i = 0; i < 3; ++i) {
        // If 80 held and 160 failed, the first try is 120. If that holds, 140 follows, and if 140
        // fails, 130 is last. Three halvings narrow the gap to an eighth, here from 80 to 10.
        double mid = (low + high) / 2;
        Figures f = step(mid);
        if (f.Held()) {
            good = f;
            low = mid;
        } else {
            high = mid;
        }
    }
    return good;
}

// Resident memory that each idle, greeted connection adds to a fresh server. Measured in a child process of
// its own, so memory freed by earlier runs cannot hide what new connections take.
double IdleConnectionBytes(bool relay) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 0;
    // Server and clients both run in the child, and the result comes back through the pipe as one
    // double. The fork has to happen while the process is still single-threaded, because a child
    // receives just the calling thread and could inherit locks that others held.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        double perConnection = 0;
        std::unique_ptr<RawFanOut> raw;
        std::shared_ptr<RelayServer> server;
        std::unique_ptr<RelayTcpServer> tcp;
        uint16_t port = 0;
        if (relay) {
            server = std::make_shared<RelayServer>();
            server->SetLog([](const std::string &) {});
            tcp = std::make_unique<RelayTcpServer>(server, serverThreads);
            tcp->Start("127.0.0.1", 0);
            port = tcp->Port();
        } else {
            raw = std::make_unique<RawFanOut>(serverThreads);
            port = raw->Start();
        }
        std::vector<int> fds;
        fds.reserve(idleConnections);
        std::vector<uint8_t> hello = relay ? FrameOf(wire::Hello{"bench-idle", 0, ""})
                                           : std::vector<uint8_t>{5, 0, 0, 0, rawJoin, 0xff, 0xff, 0, 0};
        // A first batch warms the server's own structures up, so what follows is the connections' cost.
        auto open = [&](int count) {
            for (int i = 0; i < count; ++i) {
                int fd = ConnectLoopback(port);
                if (fd < 0)
                    return;
                WriteAll(fd, hello.data(), hello.size());
                if (relay) {
                    uint8_t buffer[256];
                    timeval timeout{2, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                    // Waiting for the answer makes sure the relay has processed the greeting
                    // before the memory is read. Silence for 2 s or a closed connection ends the
                    // batch, and that connection is not counted.
                    if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
                        return;
                }
                fds.push_back(fd);
            }
        };
        open(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        size_t before = ResidentBytes();
        size_t first = fds.size();
        open(idleConnections);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        size_t after = ResidentBytes();
        // Counts the connections that really opened after the warm-up, so a batch cut short still
        // gives a correct average.
        size_t added = fds.size() - first;
        // The sizes are unsigned, so a shrinking process would wrap to a huge number. It is
        // reported as 0 instead.
        perConnection = added == 0 ? 0.0 : double(after > before ? after - before : 0) / double(added);
        if (::write(pipeEnds[1], &perConnection, sizeof perConnection) != sizeof perConnection)
            perConnection = 0;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    double perConnection = 0;
    // Blocks until the child has written its result. The parent has closed its own write end, so a
    // child that dies early gives end of file, and 0 is returned instead of hanging.
    if (::read(pipeEnds[0], &perConnection, sizeof perConnection) != sizeof perConnection)
        perConnection = 0;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return perConnection;
}

void Print(const char *what, const Figures &f) {
    std::printf("  %-28s %7.1f calls/s/client  %9.0f deliveries/s (of %9.0f)  p50 %6.2f  p99 %6.2f  max %7.2f ms"
                "  %6.0f ns cpu, %.3f switches per delivery\n",
                what, f.rate, f.deliveredPerS, f.expectedPerS, f.p50, f.p99, f.max, f.cpuNsPerDelivery,
                f.switchesPerDelivery);
}

void BM_RelayAgainstRawFanOut(benchmark::State &state) {
    const double seconds = 2.0;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Both ends of each connection live in one process, so 1600 clients alone need about 3200
    // descriptors. The soft limit is raised to the hard limit before the forks, so the children
    // inherit it.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    for (auto _ : state) {
        std::vector<Figures> rawTrace, relayTrace;
        Figures rawBase, rawTop, relayBase, relayTop, relayOver;
        // Before any thread of this process exists, for the forks.
        double rawIdle = IdleConnectionBytes(false);
        double relayIdle = IdleConnectionBytes(true);
        {
            RawFanOut raw(serverThreads);
            uint16_t port = raw.Start();
            // Declared after the server and therefore destroyed before it: the clients disconnect
            // and their readers stop while the server is still running.
            auto target = RawTarget(port);
            if (!target) {
                state.SkipWithError("raw clients did not connect");
                return;
            }
            rawBase = target->Run(baseRate, seconds);
            rawTop = HighestHeld(*target, seconds, rawTrace);
        }
        {
            auto relay = std::make_shared<RelayServer>();
            relay->SetLog([](const std::string &) {});
            RelayTcpServer server(relay, serverThreads);
            if (!server.Start("127.0.0.1", 0)) {
                state.SkipWithError("cannot listen");
                return;
            }
            auto target = RelayTarget(server.Port());
            if (!target) {
                state.SkipWithError("relay clients did not join");
                return;
            }
            relayBase = target->Run(baseRate, seconds);
            relayTop = HighestHeld(*target, seconds, relayTrace);
            // The over-load run goes last, so the backlog it builds up cannot disturb the search.
            // If even the base load was not held, relayTop still carries that rate, and this runs
            // at 15 calls/s.
            relayOver = target->Run(relayTop.rate * 1.5, seconds);
            // The clients are closed before the server stops, in the same order as the raw block
            // gets from its destructors.
            target.reset();
            server.Stop();
        }
        std::printf("\n%d rooms x %d clients, each call to the %d others; %d server threads\n", rooms, playersPerRoom,
                    playersPerRoom - 1, serverThreads);
        std::printf("raw fan-out, every step:\n");
        for (const auto &f : rawTrace)
            Print(f.Held() ? "held" : "not held", f);
        std::printf("relay, every step:\n");
        for (const auto &f : relayTrace)
            Print(f.Held() ? "held" : "not held", f);
        std::printf("summary:\n");
        Print("raw at the base load", rawBase);
        Print("relay at the base load", relayBase);
        // The targets in this summary are printed for the reader. Missing one does not fail the
        // benchmark. The tiny lower bound avoids a division by zero when the raw run measured
        // nothing.
        std::printf("  base-load p99: relay/raw %.2f (target at most 2)\n",
                    relayBase.p99 / std::max(1e-9, rawBase.p99));
        Print("raw, highest held", rawTop);
        Print("relay, highest held", relayTop);
        // Compares deliveries per second, not nominal rates, so the ratio reflects what arrived
        // within the measured window.
        std::printf("  highest held: relay/raw %.2f (target at least 0.5)\n",
                    relayTop.deliveredPerS / std::max(1.0, rawTop.deliveredPerS));
        Print("relay at 1.5x its highest", relayOver);
        std::printf("  p50 at 1.5x: %.2f ms (target below 20)\n", relayOver.p50);
        std::printf(
            "  idle connection: relay %.1f KiB, raw fan-out %.1f KiB of resident memory (target at most 16)\n\n",
            relayIdle / 1024, rawIdle / 1024);

        state.counters["raw_base_p99_ms"] = rawBase.p99;
        state.counters["relay_base_p99_ms"] = relayBase.p99;
        state.counters["raw_top_deliveries_per_s"] = rawTop.deliveredPerS;
        state.counters["relay_top_deliveries_per_s"] = relayTop.deliveredPerS;
        state.counters["top_ratio"] = relayTop.deliveredPerS / std::max(1.0, rawTop.deliveredPerS);
        state.counters["relay_p50_at_1_5x_ms"] = relayOver.p50;
        state.counters["relay_idle_kib"] = relayIdle / 1024;
    }
}

} // namespace

// One iteration is a complete comparison with its own search and printed table, so the library
// must not repeat it to settle its timing. Real time is reported because the work happens on other
// threads.
BENCHMARK(BM_RelayAgainstRawFanOut)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
