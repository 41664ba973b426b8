#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "PeerSink.h"
#include "RelayBattleLedger.h"
#include "ServerRoom.h"
#include "relay/wire/Protocol.h"

// The relay: connections by application version, rooms, matchmaking, properties, remote calls,
// networked objects and state streams. Transport-independent and thread-safe: transports call
// Connect, Receive and Disconnect from any thread; one peer's messages must arrive in order.
class RelayServer {
public:
    using PeerId = uint64_t;
    using Clock = std::function<double()>;
    using LogSink = std::function<void(const std::string &)>;
    // The backend account of a session ticket, or nothing when the ticket is not valid.
    using Authenticator = std::function<std::optional<std::string>(const std::string &ticket)>;

    // clock: the server's monotonic time in seconds; by default steady time starting at 1 s, so a
    // synced time is never near 0.
    explicit RelayServer(Clock clock = {}, std::string region = "local");

    PeerId Connect(std::shared_ptr<PeerSink> sink);
    // One message payload from the peer. Bad input is logged and that message is dropped.
    void Receive(PeerId peer, const uint8_t *data, size_t size);
    // The connection is gone: the peer leaves its room.
    void Disconnect(PeerId peer);

    double Now() const;
    // With an authenticator every Hello must carry a valid session ticket and each member is known by its
    // backend account; without one (relay-only tests and benchmarks) members are anonymous. Set before serving.
    void SetAuthenticator(Authenticator authenticator);
    // The record of battle rooms, for the backend.
    std::shared_ptr<const BattleLedger> Ledger() const { return ledger; }
    // Rejected messages go here (default: standard error).
    void SetLog(LogSink sink);
    // For transports: logs bad input they found (a framing error) and counts it as rejected.
    void ReportBadInput(const std::string &why);

    size_t PeerCount() const;
    size_t RoomCount() const;
    size_t Rejected() const;

private:
    struct Peer {
        std::shared_ptr<PeerSink> sink;
        bool greeted = false;
        std::string version;
        std::string playerId; // empty: anonymous
        ServerRoom *room = nullptr;
        int32_t actor = 0;
    };

    void Greet(PeerId id, const wire::Hello &m);
    void Handle(Peer &peer, PeerId id, const wire::Hello &m);
    void Handle(Peer &peer, PeerId id, const wire::CreateRoom &m);
    void Handle(Peer &peer, PeerId id, const wire::JoinRandom &m);
    void Handle(Peer &peer, PeerId id, const wire::LeaveRoom &m);
    void Handle(Peer &peer, PeerId id, const wire::SetProperties &m);
    void Handle(Peer &peer, PeerId id, const wire::AddInt &m);
    void Handle(Peer &peer, PeerId id, const wire::SetRoomFlags &m);
    void Handle(Peer &peer, PeerId id, const wire::Rpc &m);
    void Handle(Peer &peer, PeerId id, const wire::Instantiate &m);
    void Handle(Peer &peer, PeerId id, const wire::Destroy &m);
    void Handle(Peer &peer, PeerId id, const wire::TransferOwnership &m);
    void Handle(Peer &peer, PeerId id, const wire::Stream &m);
    void Handle(Peer &peer, PeerId id, const wire::TimeRequest &m);
    void Handle(Peer &peer, PeerId id, const wire::RequestViewBlock &m);
    template <class T> void Handle(Peer &peer, PeerId id, const T &m);

    void Enter(Peer &peer, PeerId id, ServerRoom &room, const std::string &nickName, const wire::PropertyMap &props);
    void Leave(Peer &peer);
    void Reject(PeerId id, const std::string &why);
    // Ends the peer's connection from the server's side; it leaves its room at once.
    void Drop(PeerId id);
    // A reply for a refused request that the client reports to the game.
    void Refuse(Peer &peer, wire::Request request, wire::ErrorCode code, const std::string &why);
    void Send(Peer &peer, const wire::Message &message);
    // To every player of the room except `except` (0: everyone).
    void Broadcast(ServerRoom &room, const wire::Message &message, int32_t except);
    std::list<ServerRoom> &RoomsOf(const std::string &version);

    Clock clock;
    std::string region;
    Authenticator authenticator;
    std::shared_ptr<RelayBattleLedger> ledger;
    LogSink log;
    mutable std::mutex mutex;
    std::unordered_map<PeerId, Peer> peers;
    // Rooms by application version in creation order; std::list keeps Peer::room pointers valid.
    std::map<std::string, std::list<ServerRoom>> rooms;
    PeerId nextPeer = 1;
    uint64_t nextRoomOrder = 1;
    uint64_t nextRoomName = 1;
    size_t rejected = 0;
};
