// What a hostile client can do to the relay, and what it must not be able to: each test is one of the faults
// found by attacking the relay on loopback.
#include <gtest/gtest.h>

#include <dirent.h>
#include <future>
#include <set>
#include <sys/resource.h>

#include "../support/LoopbackPeer.h"
#include "RelayHarness.h"
#include "server/relay/PeerSink.h"

using wire::Value;

namespace {

// Collects what the server sends one in-process peer.
struct Inbox : PeerSink {
    // Guards messages and closed, since deliveries may come from a different thread than the one
    // that reads them.
    std::mutex mutex;
    // Tests with one thread read this directly after Bench::Send, which relies on the relay
    // delivering its answers before Receive returns.
    std::vector<wire::Message> messages;
    bool closed = false;
    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        std::string error;
        // Decoded before the lock is taken, so the mutex is held only for the append.
        auto m = wire::Protocol::Decode(*payload, error);
        std::lock_guard lock(mutex);
        messages.push_back(*m);
    }
    void Close() override {
        std::lock_guard lock(mutex);
        closed = true;
    }
    template <class T> int Count() {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [](const auto &m) { return std::holds_alternative<T>(m); }));
    }
    // Walks from the newest message back and returns a copy, which stays valid when the inbox is
    // cleared. Empty if no message of this type has arrived.
    template <class T> std::optional<T> Last() {
        std::lock_guard lock(mutex);
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (auto *t = std::get_if<T>(&*it))
                return *t;
        return std::nullopt;
    }
};

// An in-process relay whose peers are inboxes; its log only counts and keeps the last line.
struct Bench {
    // The function given to the server returns 10.0 on every call, so nothing the server reads
    // from it changes during a test.
    std::shared_ptr<RelayServer> server = std::make_shared<RelayServer>([] { return 10.0; });
    std::mutex logMutex;
    std::vector<std::string> log;

    Bench() {
        server->SetLog([this](const std::string &line) {
            std::lock_guard lock(logMutex);
            // The first 100 lines are kept; after that the last slot is overwritten, so memory
            // stays bounded and LastLog still returns the newest line.
            if (log.size() < 100)
                log.push_back(line);
            else
                log.back() = line;
        });
    }
    // The Hello is already handled when this returns: an accepted peer has a Welcome as its first
    // message, and a refused one may already be disconnected.
    std::pair<RelayServer::PeerId, std::shared_ptr<Inbox>> Peer(const std::string &version = "v") {
        auto inbox = std::make_shared<Inbox>();
        auto id = server->Connect(inbox);
        Send(id, wire::Hello{version, 0, ""});
        return {id, inbox};
    }
    // Runs the relay's handling on the calling thread, through the same encoded bytes a network
    // client would send.
    void Send(RelayServer::PeerId id, const wire::Message &m) {
        auto bytes = wire::Protocol::Encode(m);
        server->Receive(id, bytes.data(), bytes.size());
    }
    std::string LastLog() {
        std::lock_guard lock(logMutex);
        return log.empty() ? "" : log.back();
    }
};

// Counts directory entries, so the result is three above the descriptors open before the call:
// ".", ".." and the one opendir itself uses. It is 0 if the directory cannot be opened.
size_t OpenDescriptors() {
    size_t count = 0;
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

// prefix followed by n, built by appending: GCC 12 at -O3 sees a false overlap in a literal plus std::to_string.
std::string Numbered(const char *prefix, int64_t n) {
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

// Polls every 2 ms against the steady clock, which changes to the system time do not disturb.
bool Eventually(const std::function<bool()> &condition, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look after the deadline, for a condition that came true during the final sleep.
    return condition();
}

} // namespace

TEST(RelayHostile, TheListenerAcceptsAgainAfterRunningOutOfDescriptors) {
    auto server = std::make_shared<RelayServer>();
    std::mutex logMutex;
    std::vector<std::string> log;
    server->SetLog([&](const std::string &line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    });
    RelayTcpServer::Options options;
    // A short pause between accept attempts lets the listener recover quickly once descriptors are
    // free again.
    options.acceptRetrySeconds = 0.01;
    RelayTcpServer tcp(server, options);
    // Port 0 lets the system pick a free port, which the clients then get from tcp.Port().
    ASSERT_TRUE(tcp.Start("127.0.0.1", 0));

    // The sanitizers' check of a virtual call needs a descriptor the first time it meets a type: let it meet
    // the error category before the descriptors run out.
    EXPECT_FALSE(std::error_code(EMFILE, std::system_category()).message().empty());
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    // Only the soft limit goes down, so it can be raised again without privileges. Descriptors
    // already open stay usable; the limit stops new ones in the whole process.
    tight.rlim_cur = OpenDescriptors() + 16;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Clients of this process take the descriptors the server's accepts need, until an accept fails.
    std::vector<std::unique_ptr<LoopbackPeer>> crowd;
    bool failed = false;
    // Client and server share this process, so an accepted connection costs two descriptors and
    // the small margin is gone long before 64 turns.
    for (int i = 0; i < 64 && !failed; ++i) {
        auto s = std::make_unique<LoopbackPeer>(tcp.Port());
        bool connected = s->Ok();
        if (connected)
            crowd.push_back(std::move(s));
        // After a successful connect a short wait is enough before adding another. When the client
        // could not connect, the wait is longer to give the server's accept time to fail and log.
        failed = Eventually(
            [&] {
                std::lock_guard lock(logMutex);
                return std::any_of(log.begin(), log.end(), [](auto &l) { return l.find("accept failed") != l.npos; });
            },
            connected ? 0.05 : 0.5);
    }
    // The descriptors and the limit are given back before the result is checked, so a failure here
    // does not starve the tests that follow.
    crowd.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(failed) << "no accept ran out of descriptors";

    // A new client after the failed accept is the real test: the listener must have kept trying.
    LoopbackPeer late(tcp.Port());
    ASSERT_TRUE(late.Ok());
    late.Send(wire::Hello{"v", 0, ""});
    EXPECT_TRUE(late.Expect<wire::Welcome>()) << "the listener stopped accepting";
}

TEST(RelayHostile, TooManyConnectionsAreClosedAndTheListenerGoesOn) {
    auto server = std::make_shared<RelayServer>();
    server->SetLog([](const std::string &) {});
    RelayTcpServer::Options options;
    options.maxConnections = 3;
    RelayTcpServer tcp(server, options);
    ASSERT_TRUE(tcp.Start("127.0.0.1", 0));
    std::vector<std::unique_ptr<LoopbackPeer>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<LoopbackPeer>(tcp.Port()));
        open.back()->Send(wire::Hello{"v", 0, ""});
        // Waiting for each Welcome makes sure all three are counted before the extra client
        // arrives.
        ASSERT_TRUE(open.back()->Expect<wire::Welcome>()) << i;
    }
    {
        // The system can complete a TCP connect before the server accepts it, so the test looks
        // for a missing answer and not for a failed connect.
        LoopbackPeer extra(tcp.Port());
        extra.Send(wire::Hello{"v", 0, ""});
        EXPECT_FALSE(extra.Receive(2)) << "a fourth connection is closed unanswered";
    }
    open.pop_back();
    // The server notices the closed client on its own threads. Connecting before the count drops
    // could meet the limit again and be refused.
    ASSERT_TRUE(Eventually([&] { return tcp.ConnectionCount() == 2; }));
    LoopbackPeer again(tcp.Port());
    again.Send(wire::Hello{"v", 0, ""});
    EXPECT_TRUE(again.Expect<wire::Welcome>());
}

TEST(RelayHostile, AMemberThatNeverReadsIsDisconnectedAndItsBytesFreed) {
    auto server = std::make_shared<RelayServer>();
    server->SetLog([](const std::string &) {});
    RelayTcpServer::Options options;
    // A small queue limit makes the unread bytes reach it early in the loop below.
    options.maxQueuedBytes = 64 * 1024;
    RelayTcpServer tcp(server, options);
    ASSERT_TRUE(tcp.Start("127.0.0.1", 0));

    LoopbackPeer writer(tcp.Port());
    writer.Send(wire::Hello{"v", 0, ""});
    writer.Send(wire::CreateRoom{"", true, true, 2, {}, {}, "writer", {}});
    auto joined = writer.Expect<wire::Joined>();
    ASSERT_TRUE(joined);
    // View ids must come from the block the relay gave the player, so the object takes the block's
    // first id.
    int32_t view = joined->viewBlockFirst;
    writer.Send(wire::Instantiate{view, "Tank", {}, {}, 0, {}, false});
    LoopbackPeer sleeper(tcp.Port(), 4096);
    sleeper.Send(wire::Hello{"v", 0, ""});
    sleeper.Send(wire::JoinRandom{});
    ASSERT_TRUE(sleeper.Expect<wire::Joined>());
    // Makes sure the sleeper is in the room before the calls start, so they are queued for it.
    ASSERT_TRUE(writer.Expect<wire::PlayerEntered>());

    // 2 KiB calls to the sleeper, far past what its socket and its queue hold; it never reads again.
    std::string blob(2048, 'x');
    std::optional<wire::PlayerLeft> left;
    // At most 20000 calls of 2 KiB, about 39 MiB, against a queue limit of 64 KiB. The loop ends
    // as soon as the writer hears that the sleeper left.
    for (int i = 0; i < 20000 && !left; ++i) {
        writer.Send(wire::Rpc{view, "SyncTowerRotate", uint8_t(wire::RpcTarget::Others), {Value(blob)}});
        // The writer looks for the notice only once in 256 calls, so the stream of calls is hardly
        // slowed.
        if (i % 256 == 255)
            left = writer.Expect<wire::PlayerLeft>(0.01);
    }
    if (!left)
        left = writer.Expect<wire::PlayerLeft>(5);
    ASSERT_TRUE(left) << "the sleeper was never let go";
    // The sleeper joined second, so it is actor 2.
    EXPECT_EQ(left->actor, 2);
    // Both layers must forget the sleeper, the TCP server its connection and the relay its peer,
    // leaving just the writer.
    EXPECT_TRUE(Eventually([&] { return tcp.ConnectionCount() == 1 && server->PeerCount() == 1; }));
    // The writer is served as before.
    writer.Send(wire::TimeRequest{1.0});
    EXPECT_TRUE(writer.Expect<wire::TimeReply>());
}

TEST(RelayHostile, VersionsLeaveNothingBehindAndLongOnesAreRefused) {
    Bench bench;
    // Each turn brings a new version, opens and leaves a room under it and disconnects, so
    // anything kept per version would add up to 50.
    for (int i = 0; i < 50; ++i) {
        auto [id, inbox] = bench.Peer(Numbered("version-", i));
        bench.Send(id, wire::JoinRandom{});
        bench.Send(id, wire::CreateRoom{});
        bench.Send(id, wire::LeaveRoom{});
        bench.server->Disconnect(id);
    }
    EXPECT_EQ(bench.server->RoomCount(), 0u);
    EXPECT_EQ(bench.server->VersionCount(), 0u) << "every version's entry goes with its last room";

    // A version text past its limit is refused with the reason and the connection closed.
    auto [id, inbox] = bench.Peer(std::string(1000, 'v'));
    EXPECT_EQ(inbox->Count<wire::Welcome>(), 0);
    auto error = inbox->Last<wire::Error>();
    // Stops the test if there is no error, since the next line reads through it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->request, uint8_t(wire::Request::Hello));
    EXPECT_TRUE(inbox->closed);
    EXPECT_EQ(bench.server->PeerCount(), 0u);
    // One of a megabyte is past the message limit and never read as a Hello.
    size_t rejected = bench.server->Rejected();
    auto [big, bigInbox] = bench.Peer(std::string(1 << 20, 'v'));
    EXPECT_EQ(bench.server->Rejected(), rejected + 1);
    // Unlike the refused version, this one gets no answer at all: the bytes are rejected before
    // any request is known.
    EXPECT_TRUE(bigInbox->messages.empty());
    EXPECT_EQ(bench.server->VersionCount(), 0u);
}

TEST(RelayHostile, ViewBlockChurnNeverOverflowsViewIds) {
    Bench bench;
    int64_t blocks = 0;
    auto [host, hostInbox] = bench.Peer();
    // The host stays in the room throughout, so the room and its count of used ids live on while
    // the churner comes and goes.
    bench.Send(host, wire::CreateRoom{});
    auto [churner, inbox] = bench.Peer();
    // First ids of the blocks seen over all joins. A failed insert means that a block was given
    // out a second time, even after its earlier owner left.
    std::set<int32_t> firsts;
    int joins = 0;
    // Ids are not reused, so the room must run out of them; the loop ends at the first join that
    // is not answered with Joined.
    for (; joins < 25000; ++joins) {
        // The size before the join marks where this turn's messages begin.
        size_t before = inbox->messages.size();
        bench.Send(churner, wire::JoinRandom{});
        auto joined = std::get_if<wire::Joined>(&inbox->messages.back());
        if (inbox->messages.size() == before || !joined)
            break;
        firsts.insert(joined->viewBlockFirst);
        for (int i = 0; i < 70; ++i)
            bench.Send(churner, wire::RequestViewBlock{});
        for (size_t m = before; m < inbox->messages.size(); ++m)
            if (auto *block = std::get_if<wire::ViewBlock>(&inbox->messages[m])) {
                ASSERT_GT(block->first, 0);
                // Added in 64 bits, so the check itself cannot overflow when a block lies close to
                // INT32_MAX.
                ASSERT_LE(int64_t(block->first) + block->count, int64_t(INT32_MAX));
                ASSERT_TRUE(firsts.insert(block->first).second) << "a block handed out twice";
                ++blocks;
            }
        // Although 70 blocks were requested, the turn may add no more than 65 messages: the Joined
        // with its own block, 63 further blocks and one other.
        ASSERT_LE(inbox->messages.size() - before, 1u + 63u + 1u) << "more blocks than one player may hold";
        inbox->messages.clear();
        bench.Send(churner, wire::LeaveRoom{});
        // Drops whatever leaving the room produced, so the next turn starts with an empty inbox.
        inbox->messages.clear();
    }
    EXPECT_LT(joins, 25000) << "the room kept handing out blocks";
    // The failed join left the loop before the inbox was cleared, so its answer is still there: a
    // room out of ids is no match for a random join.
    EXPECT_EQ(inbox->Last<wire::Error>()->code, int32_t(wire::ErrorCode::NoMatch));
    // Shows that the checks on block ids above ran at least once.
    EXPECT_GT(blocks, 0);
    // The host's room still works.
    bench.Send(host, wire::TimeRequest{1});
    EXPECT_EQ(hostInbox->Count<wire::TimeReply>(), 1);
}

TEST(RelayHostile, MessagesPastTheSizeArrayAndNestingLimitsAreRefusedAlone) {
    Bench bench;
    auto [a, inboxA] = bench.Peer();
    auto [b, inboxB] = bench.Peer();
    bench.Send(a, wire::CreateRoom{});
    bench.Send(b, wire::JoinRandom{});
    // Message 0 is the Welcome and message 1 the Joined with the player's view block.
    int32_t view = std::get<wire::Joined>(inboxA->messages.at(1)).viewBlockFirst;
    bench.Send(a, wire::Instantiate{view, "Tank", {}, {}, 0, {}, false});
    // Wraps the number 1 in depth arrays: nested(2) is [[1]].
    auto nested = [](int depth) {
        Value v(1);
        for (int i = 0; i < depth; ++i)
            v = Value(Value::Array{v});
        return v;
    };
    auto many = [](size_t count) { return Value::Array(count, Value()); };
    // Each case must fail for its own reason. 250,000 nulls also break the element limit, but the
    // size is checked first. Twenty arrays of 205 stay under 256 each, yet together hold 4,100
    // values, over 4096.
    struct Case {
        const char *name;
        wire::Value::Array args;
        const char *logged;
    } cases[] = {
        {"250,000 nulls", many(250000), "over the limit of 65536"},
        {"an array of 257", many(257), "element count 257 is over the limit of 256"},
        {"nested 5 deep", {nested(5)}, "nested too deep"},
        {"4,100 values in all", Value::Array(20, Value(many(205))), "more than 4096 values"},
    };
    for (const auto &c : cases) {
        size_t rejected = bench.server->Rejected();
        size_t delivered = inboxB->messages.size();
        bench.Send(a, wire::Rpc{view, "SyncTowerRotate", 0, c.args});
        EXPECT_EQ(bench.server->Rejected(), rejected + 1) << c.name;
        EXPECT_NE(bench.LastLog().find(c.logged), std::string::npos) << c.name << ": " << bench.LastLog();
        // The other member must see nothing of a refused call, not even a part of it.
        EXPECT_EQ(inboxB->messages.size(), delivered) << c.name;
    }
    // Inside every limit it goes through.
    bench.Send(a, wire::Rpc{view, "SyncTowerRotate", 0, {nested(4), Value(many(256))}});
    // Nesting of 4 and an array of 256 lie exactly on the limits and pass. The count covers the
    // whole inbox, so it also shows that none of the refused calls got through.
    EXPECT_EQ(inboxB->Count<wire::RpcEvent>(), 1);
}

TEST(RelayHostile, ARoomHoldsABoundedNumberAndSizeOfProperties) {
    Bench bench;
    auto [a, inbox] = bench.Peer();
    bench.Send(a, wire::CreateRoom{});
    const RelayLimits &limits = bench.server->Limits();
    // Fills the room's own properties up to their limit, so in the cases below a single new key is
    // already one too many.
    wire::PropertyMap keys;
    for (size_t i = 0; i < limits.maxPropertiesPerRoom; ++i)
        keys[Numbered("k", i)] = Value(int32_t(i));
    bench.Send(a, wire::SetProperties{wire::roomActor, keys});
    size_t rejected = bench.server->Rejected();
    struct Case {
        const char *name;
        wire::Message message;
        const char *logged;
    } cases[] = {
        {"one room property more", wire::SetProperties{wire::roomActor, {{"one more", Value(1)}}},
         "over the limit of 64"},
        {"one counter more", wire::AddInt{wire::roomActor, "counter", 1}, "AddInt refused"},
        {"65 player properties",
         wire::SetProperties{1,
                             [] {
                                 wire::PropertyMap p;
                                 for (int i = 0; i < 65; ++i)
                                     p[Numbered("p", i)] = Value(i);
                                 return p;
                             }()},
         "over the limit of 64"},
    };
    for (const auto &c : cases) {
        bench.Send(a, c.message);
        // The expected count grows by one per case, so a message rejected twice or let through
        // fails here.
        EXPECT_EQ(bench.server->Rejected(), ++rejected) << c.name;
        EXPECT_NE(bench.LastLog().find(c.logged), std::string::npos) << c.name << ": " << bench.LastLog();
    }
    // Large texts fill the room's byte budget: the write past it is refused, an overwrite in place is not.
    std::string big(60 * 1024, 'x');
    // Each value is 61,440 bytes, small enough for one message. About 17 of them make a megabyte,
    // which is why the accepted number must lie between 10 and 20.
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        size_t before = bench.server->Rejected();
        bench.Send(a, wire::SetProperties{1, {{Numbered("p", i), Value(big)}}});
        if (bench.server->Rejected() == before)
            ++accepted;
    }
    EXPECT_LT(accepted, 20) << "more than a megabyte kept for one room";
    EXPECT_GT(accepted, 10);
    size_t before = bench.server->Rejected();
    // Shrinks p0 to 10 bytes and sets p1 to null. That frees nearly 120 KiB, enough for the 60 KiB
    // of p40 in the next message.
    bench.Send(a, wire::SetProperties{1, {{"p0", Value(std::string(10, 'y'))}, {"p1", Value()}}});
    bench.Send(a, wire::SetProperties{1, {{"p40", Value(big)}}});
    EXPECT_EQ(bench.server->Rejected(), before) << "the space freed by a smaller value is there again";
}

// A room busy with one message keeps no other room waiting (there is no lock the two share).
TEST(RelayHostile, ARoomBusyWithAMessageKeepsNoOtherRoomWaiting) {
    Bench bench;
    // An inbox whose next delivery, once armed, stops until the test releases it, and so holds up
    // the thread that is delivering.
    struct Blocking : Inbox {
        std::promise<void> entered;
        std::shared_future<void> release;
        // Atomic because the test thread sets it while a delivering thread reads it.
        std::atomic<bool> armed{false};
        void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
            // The exchange disarms it at once, so only one delivery blocks. A second pass would
            // set the promise again, which throws.
            if (armed.exchange(false)) {
                entered.set_value();
                // Waits before Inbox::Send takes the mutex, so the inbox can still be read
                // meanwhile.
                release.wait();
            }
            Inbox::Send(std::move(payload));
        }
    };
    auto slow = std::make_shared<Blocking>();
    std::promise<void> releaser;
    slow->release = releaser.get_future().share();
    auto [a, inboxA] = bench.Peer();
    // Connected by hand, because Bench::Peer would make a plain Inbox.
    auto slowId = bench.server->Connect(slow);
    bench.Send(slowId, wire::Hello{"v", 0, ""});
    bench.Send(a, wire::CreateRoom{"", true, true, 2, {}, {}, "a", {}});
    bench.Send(slowId, wire::JoinRandom{});
    auto [c, inboxC] = bench.Peer();
    auto [d, inboxD] = bench.Peer();
    bench.Send(c, wire::CreateRoom{});
    bench.Send(d, wire::JoinRandom{});
    // If d had landed elsewhere, c's write would have no receiver and the final check would mean
    // nothing.
    ASSERT_EQ(inboxC->Count<wire::PlayerEntered>(), 1) << "d is in c's room";

    // a's write reaches the slow member, whose delivery holds a's room.
    slow->armed = true;
    // The init capture a = a is needed because C++17 does not let a lambda capture a structured
    // binding by name.
    auto busy = std::async(std::launch::async, [&, a = a] {
        bench.Send(a, wire::SetProperties{wire::roomActor, {{"x", Value(std::string(60000, 'x'))}}});
    });
    // Continues only when the delivery is known to be stuck in the slow member, so the second
    // write surely overlaps it.
    slow->entered.get_future().wait();
    auto other = std::async(std::launch::async, [&, c = c] {
        bench.Send(c, wire::SetProperties{wire::roomActor, {{"y", Value(1)}}});
        bench.Send(c, wire::TimeRequest{2});
    });
    // Noted while a's room is still held; after the release a waiting thread would finish too and
    // hide the fault.
    bool done = other.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    // Released before anything is asserted, so both threads can end and the test does not hang
    // even when it fails.
    releaser.set_value();
    busy.wait();
    other.wait();
    EXPECT_TRUE(done) << "another room waited for a's";
    EXPECT_EQ(inboxD->Count<wire::PropertiesChanged>(), 1);
}
