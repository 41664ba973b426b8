/*
 * Feeds the relay input that a normal client would not send, at two levels. The TCP tests write
 * raw bytes through a blocking socket while ordinary clients share the same server, to show that
 * one bad connection leaves the rooms alone. The last test goes round sockets and hands encoded
 * messages straight to a RelayServer, collecting its answers in memory. Both levels check the
 * effect on the other players as well as the refusal.
 */
#include <gtest/gtest.h>

#include <asio.hpp>

#include "RelayHarness.h"
#include "relay/wire/FrameDecoder.h"
#include "server/relay/PeerSink.h"

using wire::Value;

namespace {

// A raw socket to the relay, for bytes no client library would send.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) : socket(context) { socket.connect({asio::ip::make_address("127.0.0.1"), port}); }
    void Write(const std::vector<uint8_t> &bytes) { asio::write(socket, asio::buffer(bytes)); }
    // Encode produces the bare message and Frame puts the length in front. Write skips both, which
    // is what lets a test send a broken frame.
    void Send(const wire::Message &m) { Write(wire::Protocol::Frame(wire::Protocol::Encode(m))); }
    // The next message, or nothing when the server closed the connection.
    std::optional<wire::Message> Receive() {
        while (true) {
            // Buffered frames are taken before the socket is read again, because one read may
            // bring several messages. Reading first could block although an answer is already
            // here.
            if (auto payload = decoder.Next()) {
                std::string error;
                return wire::Protocol::Decode(*payload, error);
            }
            uint8_t buffer[4096];
            asio::error_code ec;
            size_t n = socket.read_some(asio::buffer(buffer), ec);
            // A closed connection and a failed read look alike to the caller, and so does a
            // payload that does not decode: in each case there is no message.
            if (ec)
                return std::nullopt;
            decoder.Append(buffer, n);
        }
    }

private:
    // The socket is built from the context, so the context has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    asio::io_context context;
    asio::ip::tcp::socket socket;
    wire::FrameDecoder decoder;
};

// The length goes out with its lowest byte first: 5 becomes 5, 0, 0, 0 and 256 becomes 0, 1, 0, 0.
std::vector<uint8_t> Header(uint32_t length) {
    return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
}

// Collects what the server sends one peer.
struct Inbox : PeerSink {
    std::vector<wire::Message> messages;
    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        std::string error;
        // Dereferencing without a check assumes that whatever the server sends can be decoded.
        messages.push_back(*wire::Protocol::Decode(*payload, error));
    }
    void Close() override { closed = true; }
    bool closed = false;
    template <class T> int Count() const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [](const auto &m) { return std::holds_alternative<T>(m); }));
    }
};

} // namespace

TEST(RelayTcpServer, BadFramesDropOnlyTheirConnectionAndRoomsRunOn) {
    RelayHarness relay(Link::Tcp);
    RelayClient &a = relay.AddClient("a");
    RelayClient &b = relay.AddClient("b");
    ASSERT_TRUE(relay.Connect(a));
    ASSERT_TRUE(relay.CreateRoom(a));
    ASSERT_TRUE(relay.Connect(b));
    ASSERT_TRUE(relay.JoinRandom(b));

    auto hello = wire::Protocol::Encode(wire::Hello{"1.0", 0, ""});
    // The header promises the full Hello but only three bytes of it follow, so the server is left
    // waiting for the rest.
    auto truncatedHello = Header(uint32_t(hello.size()));
    truncatedHello.insert(truncatedHello.end(), hello.begin(), hello.begin() + 3);
    // A bad length is fatal because the start of the next frame can no longer be found. A bad
    // message inside a correct frame is only refused: its end is known, so the stream can be read
    // on.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool dropped;
    } cases[] = {
        {"oversized length", Header(wire::maxFrameSize + 1), true},
        {"zero length", Header(0), true},
        {"unknown message type",
         [] {
             // The length of 1 is correct and 250 is the whole payload, so framing succeeds and
             // only decoding fails.
             auto f = Header(1);
             f.push_back(250);
             return f;
         }(),
         false},
        {"garbage payload",
         [] {
             auto f = Header(5);
             f.insert(f.end(), {7, 9, 9, 9, 9});
             return f;
         }(),
         false},
        {"message before Hello", wire::Protocol::Frame(wire::Protocol::Encode(wire::LeaveRoom{})), false},
        {"server message from a client", wire::Protocol::Frame(wire::Protocol::Encode(wire::Left{})), false},
    };
    for (const auto &c : cases) {
        RawPeer peer(relay.tcp->Port());
        // Taken before the write, so that the later comparison counts this row's rejection and not
        // one from an earlier row.
        size_t rejectedBefore = relay.server->Rejected();
        peer.Write(c.bytes);
        // A Hello after the bad bytes shows whether the connection is still served.
        peer.Send(wire::Hello{"1.0", 0, ""});
        // Waiting for the answer, or for the close, also ensures that the server has dealt with
        // the bad bytes before its counter is read.
        auto reply = peer.Receive();
        EXPECT_EQ(!reply.has_value(), c.dropped) << c.name;
        if (reply) {
            EXPECT_TRUE(std::holds_alternative<wire::Welcome>(*reply)) << c.name;
        }
        EXPECT_GT(relay.server->Rejected(), rejectedBefore) << c.name;
    }
    // A truncated frame followed by a hang-up is a leave of a peer that never entered.
    {
        // The inner scope closes the socket as soon as the three bytes are sent, in the middle of
        // a frame.
        RawPeer peer(relay.tcp->Port());
        peer.Write(truncatedHello);
    }
    // A write that travels from a through the server to b shows that the room still works after
    // all the bad connections.
    ASSERT_TRUE(a.SetRoomProperties({{"still", Value(true)}}));
    EXPECT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->HasProperty("still"); }));
    EXPECT_EQ(relay.server->RoomCount(), 1u);
    auto log = relay.ServerLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](auto &l) { return l.find("bad frame length") != l.npos; }));
}

TEST(RelayTcpServer, DroppedConnectionCountsAsLeaving) {
    RelayHarness relay(Link::Tcp);
    RelayClient &a = relay.AddClient("a");
    ASSERT_TRUE(relay.Connect(a));
    ASSERT_TRUE(relay.CreateRoom(a));
    {
        // The peer never sends LeaveRoom. Its socket closes at the end of this scope, and that
        // alone must take it out of the room.
        RawPeer peer(relay.tcp->Port());
        // The version is the one a connected with, since a random join does not cross versions.
        peer.Send(wire::Hello{RelayHarness::version, 0, ""});
        peer.Send(wire::JoinRandom{});
        ASSERT_TRUE(peer.Receive()); // Welcome
        ASSERT_TRUE(peer.Receive()); // Joined
        // Without this wait the final check for one player could pass before a had even heard of
        // the peer.
        ASSERT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 2; }));
    }
    EXPECT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 1; }));
}

TEST(RelayServerInput, RefusedMessagesAreLoggedAndChangeNothing) {
    std::vector<std::string> log;
    // Calls into this server run directly on the test's thread, so every answer is in the inboxes
    // when send returns and no waiting is needed.
    RelayServer server([] { return 10.0; });
    server.SetLog([&](const std::string &line) { log.push_back(line); });
    auto a = std::make_shared<Inbox>();
    auto b = std::make_shared<Inbox>();
    auto ida = server.Connect(a);
    auto idb = server.Connect(b);
    auto send = [&](RelayServer::PeerId id, const wire::Message &m) {
        auto bytes = wire::Protocol::Encode(m);
        server.Receive(id, bytes.data(), bytes.size());
    };
    send(ida, wire::Hello{"v", 0, ""});
    send(idb, wire::Hello{"v", 0, ""});
    // Turns is created as an int32 here so that a later row can try to replace it with text.
    send(ida, wire::CreateRoom{"", true, true, 4, {{"Turns", Value(3)}}, {}, "a", {}});
    send(idb, wire::JoinRandom{});
    // The first message is the Welcome, so the Joined with the room's details is at index 1.
    auto joinedA = std::get<wire::Joined>(a->messages.at(1));
    // Each player gets its own block of view ids, and a new object must take one from its sender's
    // block. This is the first of a's.
    int32_t tank = joinedA.viewBlockFirst;
    send(ida, wire::Instantiate{tank, "Tank", {}, {}, 0, {}, false});
    ASSERT_EQ(b->Count<wire::ObjectCreated>(), 1);
    // Everything b has received up to here is legitimate; from now on the number must not grow.
    size_t before = b->messages.size();

    // Every row is sent by b, which is neither the owner of the tank nor the master. The order
    // matters: the row that writes "Name" is valid and creates the text on which AddInt must then
    // fail.
    struct Case {
        const char *name;
        wire::Message message;
        const char *logged;
    } cases[] = {
        {"destroy of another's view", wire::Destroy{tank}, "Destroy of view"},
        {"stream of another's view", wire::Stream{tank, {Value(1)}}, "Stream of view"},
        {"hand-over of another's view", wire::TransferOwnership{tank, 2}, "TransferOwnership of view"},
        {"call on an unknown view", wire::Rpc{4242, "TakeDamage", 0, {}}, "unknown view"},
        {"call with a bad target", wire::Rpc{tank, "TakeDamage", 9, {}}, "bad target"},
        {"property of another type", wire::SetProperties{0, {{"Turns", Value("3")}}}, "Turns is int32, not text"},
        {"add to a text", wire::SetProperties{0, {{"Name", Value("x")}}}, ""},
        {"add on a non-integer", wire::AddInt{0, "Name", 1}, "AddInt on Name"},
        {"property of an unknown actor", wire::SetProperties{77, {{"Kills", Value(1)}}}, "unknown actor"},
        {"view id outside the sender's block", wire::Instantiate{tank + 1, "Pen", {}, {}, 0, {}, false}, "not free"},
        {"room object by a non-master",
         wire::Instantiate{std::get<wire::Joined>(b->messages.at(1)).viewBlockFirst, "Bot", {}, {}, 0, {}, true},
         "not the master"},
    };
    for (const auto &c : cases) {
        size_t logged = log.size();
        send(idb, c.message);
        // An empty text marks the row that is accepted, for which no log line is demanded.
        if (*c.logged) {
            // Exactly one new line is required. It is an ASSERT because back() below would
            // otherwise show a line from an earlier row.
            ASSERT_EQ(log.size(), logged + 1) << c.name;
            EXPECT_NE(log.back().find(c.logged), std::string::npos) << c.name << ": " << log.back();
        }
    }
    // Only the one valid write ("Name") reached a; b was told nothing about its refused ones.
    EXPECT_EQ(a->Count<wire::PropertiesChanged>(), 1);
    // b's Destroy did not get through to the owner.
    EXPECT_EQ(a->Count<wire::ObjectDestroyed>(), 0);
    EXPECT_EQ(b->messages.size(), before);
    // The owner may destroy the tank, and b hearing of it proves that the object was still there
    // after all the refused attempts.
    send(ida, wire::Destroy{tank});
    EXPECT_EQ(b->Count<wire::ObjectDestroyed>(), 1);
}
