// The relay server fed hostile message sequences from several peers: every input is a run of records
// (peer byte, 2-byte little-endian length, payload); a peer byte with its high bit set disconnects that peer
// and connects a fresh one. Whatever arrives, the server must not crash, must only ever send messages that
// decode, and must be left with no peer, room or version entry once everyone has gone.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "relay/wire/Protocol.h"
#include "server/relay/RelayServer.h"

namespace {

struct Sink : PeerSink {
    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        std::string error;
        if (!wire::Protocol::Decode(*payload, error))
            std::abort();
    }
    void Close() override {}
};

constexpr size_t peerCount = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RelayServer server([] { return 100.0; });
    server.SetLog([](const std::string &) {});
    std::array<RelayServer::PeerId, peerCount> peers{};
    auto send = [&](RelayServer::PeerId peer, const wire::Message &m) {
        auto bytes = wire::Protocol::Encode(m);
        server.Receive(peer, bytes.data(), bytes.size());
    };
    // Everyone starts greeted, and the first three share a room, so short inputs reach the in-room handlers.
    for (auto &peer : peers) {
        peer = server.Connect(std::make_shared<Sink>());
        send(peer, wire::Hello{"fuzz", 0, ""});
    }
    send(peers[0], wire::CreateRoom{"", true, true, 0, {}, {}, "a", {}});
    send(peers[1], wire::JoinRandom{});
    send(peers[2], wire::JoinRandom{});

    size_t at = 0;
    while (size - at >= 3) {
        uint8_t who = data[at];
        size_t length = data[at + 1] | (size_t(data[at + 2]) << 8);
        at += 3;
        length = std::min(length, size - at);
        RelayServer::PeerId &peer = peers[who % peerCount];
        if (who & 0x80) {
            server.Disconnect(peer);
            peer = server.Connect(std::make_shared<Sink>());
        }
        server.Receive(peer, data + at, length);
        at += length;
    }
    for (auto peer : peers)
        server.Disconnect(peer);
    if (server.PeerCount() != 0 || server.RoomCount() != 0 || server.VersionCount() != 0)
        std::abort();
    return 0;
}
