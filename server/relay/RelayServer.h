#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "PeerSink.h"
#include "RelayBattleLedger.h"
#include "RelayLimits.h"
#include "ServerRoom.h"
#include "relay/wire/Protocol.h"

// The relay: connections by application version, rooms, matchmaking, properties, remote calls,
// networked objects and state streams. Transport-independent and thread-safe: transports call
// Connect, Receive and Disconnect from any thread; one peer's calls must come one at a time, in order.
//
// Locks: a message is decoded before any lock is taken. Each room has its own lock, held while a message is
// handled in it, so one room never waits for another; the lobby lock (rooms by version) is taken only to
// create, find or remove a room, and the peers lock only to find a peer. Lock order: a peer's own lock, the
// lobby, a room; the ledger's locks come last.
class RelayServer {
public:
    using PeerId = uint64_t;
    using Clock = std::function<double()>;
    using LogSink = std::function<void(const std::string &)>;
    // The backend account of a session ticket, or nothing when the ticket is not valid.
    using Authenticator = std::function<std::optional<std::string>(const std::string &ticket)>;

    // clock: the server's monotonic time in seconds; by default steady time starting at 1 s, so a
    // synced time is never near 0.
    explicit RelayServer(Clock clock = {}, std::string region = "local", RelayLimits limits = {});

    PeerId Connect(std::shared_ptr<PeerSink> sink);
    // One message payload from the peer. Bad input is logged and that message is dropped.
    void Receive(PeerId peer, const uint8_t *data, size_t size);
    // The connection is gone: the peer leaves its room.
    void Disconnect(PeerId peer);

    double Now() const;
    const RelayLimits &Limits() const { return limits; }
    // Rejected messages go here (default: standard error). Set before serving.
    void SetLog(LogSink sink);
    // With an authenticator every Hello must carry a valid session ticket and each member is known by its
    // backend account; without one (relay-only tests and benchmarks) members are anonymous. Set before serving.
    void SetAuthenticator(Authenticator authenticator);
    // The record of battle rooms, for the backend.
    std::shared_ptr<const BattleLedger> Ledger() const { return ledger; }
    // For transports: logs bad input they found (a framing error) and counts it as rejected.
    void ReportBadInput(const std::string &why);

    size_t PeerCount() const;
    size_t RoomCount() const;
    // Application versions that have rooms listed.
    size_t VersionCount() const;
    size_t Rejected() const;

private:
    struct Peer {
        explicit Peer(std::shared_ptr<PeerSink> sink) : sink(std::move(sink)) {}
        const std::shared_ptr<PeerSink> sink;
        std::mutex mutex; // the fields below
        bool gone = false;
        bool greeted = false;
        std::string version;
        std::string playerId; // empty: anonymous
        std::shared_ptr<ServerRoom> room;
        int32_t actor = 0;
    };
    // The rooms of one application version, in creation order, and by name.
    struct Lobby {
        std::list<std::shared_ptr<ServerRoom>> rooms;
        std::unordered_map<std::string, ServerRoom *> byName;
    };
    // A message being handled, with the sender's lock held.
    struct Context {
        Peer &peer;
        PeerId id;
    };

    std::shared_ptr<Peer> FindPeer(PeerId id) const;
    void Greet(PeerId id, const wire::Hello &m);

    void Handle(Context &c, const wire::CreateRoom &m);
    void Handle(Context &c, const wire::JoinRandom &m);
    void Handle(Context &c, const wire::LeaveRoom &m);
    void Handle(Context &c, const wire::TimeRequest &m);
    // Messages that act in the sender's room; called with the room's lock held.
    void Handle(Context &c, ServerRoom &room, const wire::SetProperties &m);
    void Handle(Context &c, ServerRoom &room, const wire::AddInt &m);
    void Handle(Context &c, ServerRoom &room, const wire::SetRoomFlags &m);
    void Handle(Context &c, ServerRoom &room, const wire::Rpc &m);
    void Handle(Context &c, ServerRoom &room, const wire::Instantiate &m);
    void Handle(Context &c, ServerRoom &room, const wire::Destroy &m);
    void Handle(Context &c, ServerRoom &room, const wire::TransferOwnership &m);
    void Handle(Context &c, ServerRoom &room, const wire::Stream &m);
    void Handle(Context &c, ServerRoom &room, const wire::RequestViewBlock &m);
    void Dispatch(Context &c, wire::Message &message);
    template <class T> void InRoom(Context &c, const T &m);

    // Seats the peer in the room (its lock held): snapshot and cached objects first, then the others hear of it.
    bool Enter(Context &c, const std::shared_ptr<ServerRoom> &room, const std::string &nickName,
               const wire::PropertyMap &props, wire::Request request);
    // The peer leaves its room, if it is in one; the room leaves the lobby when it is empty.
    void Leave(Peer &peer);
    void Reject(PeerId id, const std::string &why);
    // Ends the peer's connection from the server's side (its lock held); it leaves its room at once.
    void Drop(Context &c);
    // A reply for a refused request that the client reports to the game.
    void Refuse(Peer &peer, wire::Request request, wire::ErrorCode code, const std::string &why);
    void Send(Peer &peer, const wire::Message &message);
    // To every player of the room except `except` (0: everyone).
    static void Broadcast(ServerRoom &room, const wire::Message &message, int32_t except);
    void Log(const std::string &line);

    const Clock clock;
    const std::string region;
    const RelayLimits limits;
    LogSink log;
    std::mutex logMutex;
    Authenticator authenticator;
    std::shared_ptr<RelayBattleLedger> ledger;

    mutable std::shared_mutex peersMutex;
    std::unordered_map<PeerId, std::shared_ptr<Peer>> peers;
    std::atomic<PeerId> nextPeer{1};

    mutable std::mutex lobbyMutex;
    std::unordered_map<std::string, Lobby> lobbies; // by application version; none is kept empty
    uint64_t nextRoomOrder = 1;
    uint64_t nextRoomName = 1;

    std::atomic<size_t> rejected{0};
};
