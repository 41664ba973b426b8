/*
 * Turns each payload a transport hands in into a change to a room and into messages for that
 * room's players. Receive decodes and checks the payload, then Dispatch picks a handler by message
 * type: some work on the lobbies, and InRoom runs the rest under the lock of the sender's room. A
 * peer must be greeted before anything but Hello is handled, and it sits in one room at most.
 * Handlers check everything first, then change the room, its byte count and the ledger, and last
 * queue the outcome through Send or Broadcast. Enter and Leave are the two ends of a stay in a
 * room and must undo each other's bookkeeping.
 */
#include "RelayServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace {

bool IsRpcTarget(uint8_t target) {
    return target == static_cast<uint8_t>(wire::RpcTarget::All) ||
           target == static_cast<uint8_t>(wire::RpcTarget::Others);
}

// The start time is captured by value, so the default clock counts from the moment the server is
// built: 2.5 s later it reads 3.5. A clock passed in is used as it is.
RelayServer::Clock OrSteadyClock(RelayServer::Clock clock) {
    if (clock)
        return clock;
    auto start = std::chrono::steady_clock::now();
    return [start] { return 1.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

// The name table is indexed by variant alternative, so this builds an empty message of type T just
// to learn its index.
template <class T> const char *NameOf() {
    return wire::Protocol::Name(wire::Message(std::in_place_type<T>).index());
}

// Messages handled outside any room, and those that act in the sender's room.
template <class T>
constexpr bool isLobbyMessage = std::is_same_v<T, wire::CreateRoom> || std::is_same_v<T, wire::JoinRandom> ||
                                std::is_same_v<T, wire::LeaveRoom> || std::is_same_v<T, wire::TimeRequest>;
template <class T>
constexpr bool isRoomMessage =
    std::is_same_v<T, wire::SetProperties> || std::is_same_v<T, wire::AddInt> ||
    std::is_same_v<T, wire::SetRoomFlags> || std::is_same_v<T, wire::Rpc> || std::is_same_v<T, wire::Instantiate> ||
    std::is_same_v<T, wire::Destroy> || std::is_same_v<T, wire::TransferOwnership> || std::is_same_v<T, wire::Stream> ||
    std::is_same_v<T, wire::RequestViewBlock>;

// In a change set a null value means "remove this key". A new room or player has nothing to
// remove, so nulls are left out before properties are counted, measured and stored.
wire::PropertyMap WithoutNulls(const wire::PropertyMap &props) {
    wire::PropertyMap kept;
    for (const auto &[key, value] : props)
        if (!value.IsNull())
            kept.emplace(key, value);
    return kept;
}

} // namespace

RelayServer::RelayServer(Clock clock, std::string region, RelayLimits limits)
    : clock(OrSteadyClock(std::move(clock))), region(std::move(region)), limits(limits) {
    log = [](const std::string &line) { std::fprintf(stderr, "[relay] %s\n", line.c_str()); };
    // The constructor's parameter hides the member and has already been moved from, so this-> is
    // needed to give the ledger the working clock.
    ledger = std::make_shared<RelayBattleLedger>(this->clock);
}

double RelayServer::Now() const {
    return clock();
}

void RelayServer::SetLog(LogSink sink) {
    std::lock_guard lock(logMutex);
    log = std::move(sink);
}

// The authenticator shares logMutex with the log sink. Greet copies it out under that lock before
// calling it.
void RelayServer::SetAuthenticator(Authenticator check) {
    std::lock_guard lock(logMutex);
    authenticator = std::move(check);
}

// The sink runs with logMutex held, which keeps lines from different threads apart. A sink must
// therefore not call back into anything that logs, or it would wait for itself.
void RelayServer::Log(const std::string &line) {
    std::lock_guard lock(logMutex);
    if (log)
        log(line);
}

size_t RelayServer::PeerCount() const {
    std::shared_lock lock(peersMutex);
    return peers.size();
}

size_t RelayServer::RoomCount() const {
    std::lock_guard lock(lobbyMutex);
    size_t count = 0;
    for (const auto &[version, lobby] : lobbies)
        count += lobby.rooms.size();
    return count;
}

size_t RelayServer::VersionCount() const {
    std::lock_guard lock(lobbyMutex);
    return lobbies.size();
}

size_t RelayServer::Rejected() const {
    return rejected.load();
}

// Ids come from an atomic counter starting at 1, so they are unique without peersMutex and are not
// handed out again after a disconnect.
RelayServer::PeerId RelayServer::Connect(std::shared_ptr<PeerSink> sink) {
    PeerId id = nextPeer++;
    auto peer = std::make_shared<Peer>(std::move(sink));
    std::unique_lock lock(peersMutex);
    peers.emplace(id, std::move(peer));
    return id;
}

// Returns a shared owner, so the peer stays alive for the caller even if another thread erases it
// from the map right after the lock is released.
std::shared_ptr<RelayServer::Peer> RelayServer::FindPeer(PeerId id) const {
    std::shared_lock lock(peersMutex);
    auto it = peers.find(id);
    return it == peers.end() ? nullptr : it->second;
}

void RelayServer::Disconnect(PeerId id) {
    std::shared_ptr<Peer> peer;
    {
        std::unique_lock lock(peersMutex);
        auto it = peers.find(id);
        if (it == peers.end())
            return;
        // The pointer is moved out so that peersMutex can be released before the peer's own lock
        // is taken. The peer, and the mutex locked below, then live until this function returns.
        peer = std::move(it->second);
        peers.erase(it);
    }
    std::lock_guard lock(peer->mutex);
    // Drop may have ended this peer between the lookup and the lock; its room has then been left
    // already.
    if (peer->gone)
        return;
    peer->gone = true;
    Leave(*peer);
}

void RelayServer::Receive(PeerId id, const uint8_t *data, size_t size) {
    std::shared_ptr<Peer> peer = FindPeer(id);
    if (!peer)
        return;
    // The size is checked before decoding, so an oversized payload costs no parsing.
    if (size > limits.maxMessageBytes) {
        Reject(id, "message of " + std::to_string(size) + " bytes is over the limit of " +
                       std::to_string(limits.maxMessageBytes));
        return;
    }
    // Decoding needs no lock: a large or hostile message costs only its sender's turn.
    std::string error;
    auto message = wire::Protocol::Decode(data, size, error, limits.decode);
    if (!message) {
        Reject(id, "undecodable message: " + error);
        return;
    }
    // Hello branches off before the peer's lock is taken, because Greet calls the authenticator
    // and takes that lock itself afterwards. Taking it here first would deadlock.
    if (auto *hello = std::get_if<wire::Hello>(&*message)) {
        Greet(id, *hello);
        return;
    }
    std::lock_guard lock(peer->mutex);
    if (peer->gone)
        return;
    if (!peer->greeted) {
        Reject(id, std::string(wire::Protocol::Name(*message)) + " before Hello");
        return;
    }
    Context c{*peer, id};
    Dispatch(c, *message);
}

void RelayServer::Dispatch(Context &c, wire::Message &message) {
    // The branch is chosen at compile time for each alternative of the variant. A message type
    // that is in neither list above, such as one meant for clients, still compiles and ends in
    // Reject, so a new client message must be added to one of the lists as well as given a Handle
    // overload.
    std::visit(
        [&](auto &m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (isLobbyMessage<T>)
                Handle(c, m);
            else if constexpr (isRoomMessage<T>)
                InRoom(c, m);
            else
                Reject(c.id, std::string("a client may not send ") + NameOf<T>());
        },
        message);
}

template <class T> void RelayServer::InRoom(Context &c, const T &m) {
    // This copy keeps the room alive until after the lock below is released, even if the handler
    // were to clear the peer's own pointer.
    std::shared_ptr<ServerRoom> room = c.peer.room;
    if (!room) {
        Reject(c.id, std::string(NameOf<T>()) + " outside a room");
        return;
    }
    std::lock_guard lock(room->mutex);
    Handle(c, *room, m);
}

void RelayServer::Greet(PeerId id, const wire::Hello &m) {
    Authenticator check;
    {
        std::lock_guard lock(logMutex);
        // A copy is called rather than the member, since every Reject needs logMutex and would
        // otherwise wait for the lookup.
        check = authenticator;
    }
    // The backend's lookup may take a while: no relay lock is held during it.
    std::optional<std::string> playerId;
    // An overlong version is refused further down whatever the ticket says, so the lookup is
    // skipped for it.
    if (check && m.version.size() <= limits.maxVersionBytes)
        playerId = check(m.ticket);
    // The peer is looked up only now because it may have disconnected while the ticket was being
    // checked.
    std::shared_ptr<Peer> peer = FindPeer(id);
    if (!peer)
        return;
    std::lock_guard lock(peer->mutex);
    if (peer->gone)
        return;
    Context c{*peer, id};
    if (peer->greeted) {
        Reject(id, "second Hello");
        return;
    }
    if (m.version.size() > limits.maxVersionBytes) {
        Reject(id, "Hello with a version text of " + std::to_string(m.version.size()) + " bytes, over the limit of " +
                       std::to_string(limits.maxVersionBytes));
        // The error must be queued before Drop closes the sink; a closed sink could no longer
        // deliver it.
        Refuse(*peer, wire::Request::Hello, wire::ErrorCode::Refused, "the version text is too long");
        Drop(c);
        return;
    }
    // An empty playerId is a failure only when there is an authenticator. Without one it just
    // means an anonymous player.
    if (check && !playerId) {
        Reject(id, "Hello without a valid session ticket");
        Refuse(*peer, wire::Request::Hello, wire::ErrorCode::NotAuthenticated, "the session ticket is not valid");
        Drop(c);
        return;
    }
    peer->greeted = true;
    // The version selects the lobby for CreateRoom and JoinRandom, so players with different
    // version texts never meet.
    peer->version = m.version;
    peer->playerId = playerId.value_or("");
    Send(*peer, wire::Welcome{m.clientTime, clock(), region});
}

void RelayServer::Handle(Context &c, const wire::CreateRoom &m) {
    Peer &peer = c.peer;
    // Counts and logs the refusal for the operator and also answers the client; Reject alone sends
    // nothing.
    auto refuse = [&](wire::ErrorCode code, const std::string &why) {
        Reject(c.id, "CreateRoom refused: " + why);
        Refuse(peer, wire::Request::CreateRoom, code, why);
    };
    if (peer.room)
        return refuse(wire::ErrorCode::Refused, "already in a room");
    if (m.name.size() > limits.maxRoomNameBytes)
        return refuse(wire::ErrorCode::Refused,
                      "a room name of " + std::to_string(m.name.size()) + " bytes is too long");
    wire::PropertyMap properties = WithoutNulls(m.properties);
    // Properties and lobby keys are each held to the same limit, so the larger count is the one to
    // test: 3 properties with 12 lobby keys count as 12.
    size_t keys = std::max(properties.size(), m.lobbyKeys.size());
    if (keys > limits.maxPropertiesPerRoom)
        return refuse(wire::ErrorCode::Refused, std::to_string(keys) + " room properties are over the limit of " +
                                                    std::to_string(limits.maxPropertiesPerRoom));
    // This sum becomes the room's starting stateBytes. Lobby keys are charged too: two keys of 4
    // and 6 characters add 2 * sizeof(std::string) + 10 bytes.
    size_t bytes = wire::StoredBytes(properties);
    for (const auto &key : m.lobbyKeys)
        bytes += sizeof(std::string) + key.size();
    if (bytes > limits.maxRoomStateBytes)
        return refuse(wire::ErrorCode::Refused, "the room's properties are too large");

    // Held to the end, so that checking the name and listing the room are one step and two
    // creators cannot both take a name. The checks above need no shared state and stay outside it.
    std::lock_guard lobbyLock(lobbyMutex);
    // This inserts an empty lobby for a version seen for the first time, which is why each failure
    // below erases the lobby again if it has no rooms.
    Lobby &lobby = lobbies[peer.version];
    std::string name = m.name;
    if (name.empty()) {
        // The counter is shared by all versions, and a client may have picked a name like "room-7"
        // itself, so taken names are skipped.
        do
            name = "room-" + std::to_string(nextRoomName++);
        while (lobby.byName.contains(name));
    } else if (lobby.byName.contains(name)) {
        // A taken name is an ordinary outcome: the client is told, but it is not counted or logged
        // as rejected.
        Refuse(peer, wire::Request::CreateRoom, wire::ErrorCode::NameTaken, "a room named " + name + " exists");
        if (lobby.rooms.empty())
            lobbies.erase(peer.version);
        return;
    }
    auto room = std::make_shared<ServerRoom>(peer.version, name, nextRoomOrder++);
    std::lock_guard roomLock(room->mutex);
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    room->maxPlayers = m.maxPlayers;
    room->properties = std::move(properties);
    room->lobbyKeys = m.lobbyKeys;
    room->stateBytes = bytes;
    room->record = ledger->Open(room->name, room->maxPlayers, room->properties);
    // Open is not told whether the room is open, so a room created closed is reported as a
    // separate change.
    if (!room->isOpen)
        ledger->FlagsChanged(room->record, room->isOpen, room->maxPlayers);
    // The creator is seated before the room is listed, so the lobby does not show a room without
    // players. On failure Enter has already answered the client, and only the ledger record and a
    // possibly empty lobby are left to tidy up.
    if (!Enter(c, room, m.nickName, m.playerProperties, wire::Request::CreateRoom)) {
        room->ended = true;
        ledger->Ended(room->record);
        if (lobby.rooms.empty())
            lobbies.erase(peer.version);
        return;
    }
    // The name index holds a plain pointer; the list owns the room. Leave must take a room out of
    // both.
    lobby.byName.emplace(room->name, room.get());
    lobby.rooms.push_back(std::move(room));
}

void RelayServer::Handle(Context &c, const wire::JoinRandom &m) {
    Peer &peer = c.peer;
    if (peer.room) {
        Reject(c.id, "JoinRandom refused: already in a room");
        Refuse(peer, wire::Request::JoinRandom, wire::ErrorCode::Refused, "already in a room");
        return;
    }
    std::lock_guard lobbyLock(lobbyMutex);
    auto lobby = lobbies.find(peer.version);
    if (lobby != lobbies.end()) {
        // Rooms are tried in creation order, so the oldest one that matches and accepts the player
        // wins. Each room's lock is released before the next is taken, and the lobby lock keeps
        // the list from changing meanwhile.
        for (const auto &room : lobby->second.rooms) {
            std::lock_guard roomLock(room->mutex);
            if (room->MatchesRandom(m.expected, m.expectedMaxPlayers, limits) &&
                Enter(c, room, m.nickName, m.playerProperties, wire::Request::JoinRandom))
                return;
        }
    }
    Refuse(peer, wire::Request::JoinRandom, wire::ErrorCode::NoMatch, "no match found");
}

// Needs the peer's lock and the room's lock held, and a peer that is in no room. Returns false
// with the peer still roomless when the player does not fit.
bool RelayServer::Enter(Context &c, const std::shared_ptr<ServerRoom> &roomPtr, const std::string &nickName,
                        const wire::PropertyMap &props, wire::Request request) {
    ServerRoom &room = *roomPtr;
    RoomSeat seat;
    seat.peer = c.id;
    seat.sink = c.peer.sink;
    seat.nickName = nickName;
    seat.properties = WithoutNulls(props);
    size_t bytes = ServerRoom::StoredBytes(seat);
    std::string refusal;
    if (seat.properties.size() > limits.maxPropertiesPerPlayer)
        refusal = std::to_string(seat.properties.size()) + " player properties are over the limit of " +
                  std::to_string(limits.maxPropertiesPerPlayer);
    else if (room.stateBytes + bytes > limits.maxRoomStateBytes)
        refusal = "the room cannot hold another player of " + std::to_string(bytes) + " bytes";
    else if (room.nextActor == std::numeric_limits<int32_t>::max())
        refusal = "the room has had too many players";
    if (!refusal.empty()) {
        // A random join goes on to the next room; only a creation reports it.
        if (request == wire::Request::CreateRoom) {
            Reject(c.id, "CreateRoom refused: " + refusal);
            Refuse(c.peer, request, wire::ErrorCode::Refused, refusal);
        }
        return false;
    }
    // The seat is inserted first and taken out again if no view block is left. The actor counter,
    // the byte count and the peer's room change only after that point, so a refusal leaves them as
    // they were.
    int32_t actor = room.nextActor;
    room.seats.emplace(actor, std::move(seat));
    int32_t block = room.AllocateViewBlock(actor, limits);
    if (block == 0) {
        room.seats.erase(actor);
        if (request == wire::Request::CreateRoom) {
            Reject(c.id, "CreateRoom refused: no view ids left");
            Refuse(c.peer, request, wire::ErrorCode::Refused, "the room has no view ids left");
        }
        return false;
    }
    ++room.nextActor;
    room.stateBytes += bytes;
    const RoomSeat &seated = room.seats.at(actor);
    // Zero means that the room has no master yet, so its first player becomes one.
    if (room.masterActor == 0)
        room.masterActor = actor;
    c.peer.room = roomPtr;
    c.peer.actor = actor;
    ledger->Joined(room.record, c.peer.playerId, actor, seated.properties);
    // The snapshot, the existing objects and the news to the others are queued under one hold of
    // the room's lock. No change can slip in between, so the newcomer misses nothing and sees
    // nothing twice.
    wire::Joined joined = room.Snapshot(actor, clock());
    joined.viewBlockFirst = block;
    joined.viewBlockCount = ServerRoom::viewBlockSize;
    Send(c.peer, joined);
    for (const auto &object : room.objects)
        Send(c.peer, object);
    Broadcast(room, wire::PlayerEntered{{actor, seated.nickName, seated.properties}}, actor);
    return true;
}

void RelayServer::Handle(Context &c, const wire::LeaveRoom &) {
    if (!c.peer.room) {
        Reject(c.id, "LeaveRoom outside a room");
        return;
    }
    // Leave skips the leaver in its broadcasts, so Left is the only thing this client hears about
    // its own departure.
    Leave(c.peer);
    Send(c.peer, wire::Left{});
}

void RelayServer::Leave(Peer &peer) {
    // The local pointer keeps the room alive through the lobby cleanup, even when the peer held
    // the last other reference.
    std::shared_ptr<ServerRoom> room = std::move(peer.room);
    if (!room)
        return;
    int32_t actor = peer.actor;
    peer.room.reset();
    peer.actor = 0;
    bool ended = false;
    {
        std::lock_guard lock(room->mutex);
        // The new master hears of its role before the leave, so it handles the leave as master.
        if (room->masterActor == actor) {
            // The successor is chosen while the leaver's seat is still in the room; 0 means nobody
            // is left to take over.
            room->masterActor = room->Successor(actor);
            if (room->masterActor != 0)
                Broadcast(*room, wire::MasterChanged{room->masterActor}, actor);
        }
        Broadcast(*room, wire::PlayerLeft{actor}, actor);
        for (auto it = room->objects.begin(); it != room->objects.end();) {
            // Objects owned by the player go with it, including those transferred to it. Objects
            // owned by wire::roomActor stay for the remaining players.
            if (it->owner == actor) {
                Broadcast(*room, wire::ObjectDestroyed{it->viewId}, actor);
                room->stateBytes -= ServerRoom::StoredBytes(*it);
                it = room->objects.erase(it);
            } else {
                ++it;
            }
        }
        auto seat = room->seats.find(actor);
        if (seat != room->seats.end()) {
            // The seat is measured as it is now, not as it was at entry, since its properties may
            // have changed and each change adjusted stateBytes.
            room->stateBytes -= ServerRoom::StoredBytes(seat->second);
            room->seats.erase(seat);
        }
        ledger->Left(room->record, actor);
        if (room->seats.empty()) {
            // Marked under the room's lock because the room stays listed until the lobby lock is
            // taken below, and a random join can still come across it in that gap.
            room->ended = true;
            ledger->Ended(room->record);
            ended = true;
        }
    }
    if (!ended)
        return;
    // The room's lock was released at the end of the block above. JoinRandom takes the lobby and
    // then a room, so taking the lobby while holding a room could deadlock.
    std::lock_guard lock(lobbyMutex);
    auto lobby = lobbies.find(room->version);
    if (lobby == lobbies.end())
        return;
    lobby->second.rooms.remove(room);
    auto named = lobby->second.byName.find(room->name);
    // Comparing the pointer as well makes sure that only this room's own entry is removed.
    if (named != lobby->second.byName.end() && named->second == room.get())
        lobby->second.byName.erase(named);
    if (lobby->second.rooms.empty())
        lobbies.erase(lobby);
}

// Changes apply as a whole or not at all: types, key count and bytes are all checked before the
// first write.
void RelayServer::Handle(Context &c, ServerRoom &room, const wire::SetProperties &m) {
    wire::PropertyMap *target = &room.properties;
    size_t keyLimit = limits.maxPropertiesPerRoom;
    if (m.actor != wire::roomActor) {
        auto seat = room.seats.find(m.actor);
        if (seat == room.seats.end()) {
            Reject(c.id, "SetProperties for unknown actor " + std::to_string(m.actor));
            return;
        }
        target = &seat->second.properties;
        keyLimit = limits.maxPropertiesPerPlayer;
    }
    for (const auto &[key, value] : m.changes) {
        auto old = target->find(key);
        // A property keeps its type once set. If "score" holds an int, a string for it rejects the
        // entire message; removing the key with a null in an earlier message frees it for a new
        // type.
        if (old != target->end() && !value.IsNull() && old->second.Type() != value.Type()) {
            Reject(c.id, "property " + key + " is " + wire::Value::TypeName(old->second.Type()) + ", not " +
                             wire::Value::TypeName(value.Type()));
            return;
        }
    }
    auto cost = ServerRoom::CostOf(*target, m.changes);
    if (cost.keys > keyLimit) {
        Reject(c.id, "SetProperties refused: " + std::to_string(cost.keys) + " properties would be over the limit of " +
                         std::to_string(keyLimit));
        return;
    }
    // The cost is a signed difference, because a change can shrink the room: 1000 bytes held and a
    // cost of -40 give 960. Unsigned arithmetic would not express that directly, hence the casts
    // here and below.
    if (static_cast<int64_t>(room.stateBytes) + cost.bytes > static_cast<int64_t>(limits.maxRoomStateBytes)) {
        Reject(c.id, "SetProperties refused: the room would hold more than " +
                         std::to_string(limits.maxRoomStateBytes) + " bytes");
        return;
    }
    for (const auto &[key, value] : m.changes) {
        if (value.IsNull())
            target->erase(key);
        else
            (*target)[key] = value;
    }
    room.stateBytes = static_cast<size_t>(static_cast<int64_t>(room.stateBytes) + cost.bytes);
    ledger->PropertiesWritten(room.record, m.actor, m.changes);
    // The sender is left out, as it already knows the values it wrote.
    Broadcast(room, wire::PropertiesChanged{m.actor, c.peer.actor, m.changes}, c.peer.actor);
}

// The server does the addition under the room's lock, so two players adding 1 at the same time
// raise the value by 2, where two plain writes could lose one.
void RelayServer::Handle(Context &c, ServerRoom &room, const wire::AddInt &m) {
    wire::PropertyMap *target = &room.properties;
    size_t keyLimit = limits.maxPropertiesPerRoom;
    if (m.actor != wire::roomActor) {
        auto seat = room.seats.find(m.actor);
        if (seat == room.seats.end()) {
            Reject(c.id, "AddInt for unknown actor " + std::to_string(m.actor));
            return;
        }
        target = &seat->second.properties;
        keyLimit = limits.maxPropertiesPerPlayer;
    }
    auto it = target->find(m.key);
    // A missing key counts as 0, so the first AddInt creates the property.
    int64_t current = 0;
    if (it != target->end()) {
        if (!it->second.Is<int32_t>()) {
            Reject(c.id, "AddInt on " + m.key + " of type " + wire::Value::TypeName(it->second.Type()));
            return;
        }
        current = *it->second.Get<int32_t>();
    }
    // Added in 64 bits and then clamped, so the value sticks at its limit and does not wrap:
    // 2147483647 plus 1 stays 2147483647.
    int64_t sum = std::clamp<int64_t>(current + m.delta, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
    wire::PropertyMap changes{{m.key, wire::Value(static_cast<int32_t>(sum))}};
    auto cost = ServerRoom::CostOf(*target, changes);
    if (cost.keys > keyLimit ||
        static_cast<int64_t>(room.stateBytes) + cost.bytes > static_cast<int64_t>(limits.maxRoomStateBytes)) {
        Reject(c.id, "AddInt refused: the properties would be over their limit");
        return;
    }
    (*target)[m.key] = changes.begin()->second;
    room.stateBytes = static_cast<size_t>(static_cast<int64_t>(room.stateBytes) + cost.bytes);
    ledger->PropertiesWritten(room.record, m.actor, changes);
    // Everyone is told, the sender included, because only the server knows the resulting sum.
    Broadcast(room, wire::PropertiesChanged{m.actor, c.peer.actor, changes}, 0);
}

// The message carries all three settings and each is overwritten, so a client that wants to change
// one must repeat the other two.
void RelayServer::Handle(Context &c, ServerRoom &room, const wire::SetRoomFlags &m) {
    room.isOpen = m.isOpen;
    room.isVisible = m.isVisible;
    room.maxPlayers = m.maxPlayers;
    ledger->FlagsChanged(room.record, m.isOpen, m.maxPlayers);
    Broadcast(room, wire::RoomFlags{m.isOpen, m.isVisible, m.maxPlayers}, c.peer.actor);
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::Rpc &m) {
    if (!IsRpcTarget(m.target) || m.method.empty()) {
        Reject(c.id, "Rpc with bad target or method");
        return;
    }
    // Any player may call on any view (a shooter calls the victim's tank); the view must exist.
    if (!room.FindObject(m.viewId)) {
        Reject(c.id, "Rpc " + m.method + " on unknown view " + std::to_string(m.viewId));
        return;
    }
    // The target is validated but does not alter delivery: for either value the call goes to the
    // other players, and the sender gets no copy back.
    Broadcast(room, wire::RpcEvent{c.peer.actor, m.viewId, m.method, m.args}, c.peer.actor);
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::Instantiate &m) {
    int32_t actor = c.peer.actor;
    // A client picks the id itself, but only from view blocks handed to it, so two clients cannot
    // choose the same one. An id still used by a live object is refused too.
    if (m.templateName.empty() || !room.OwnsViewId(actor, m.viewId) || room.FindObject(m.viewId)) {
        Reject(c.id,
               "Instantiate with view id " + std::to_string(m.viewId) + " not free for actor " + std::to_string(actor));
        return;
    }
    if (m.roomObject && room.masterActor != actor) {
        Reject(c.id, "room object created by a client that is not the master");
        return;
    }
    // A room object is owned by wire::roomActor, which is what lets it outlive its creator in
    // Leave; the creator is still recorded.
    wire::ObjectCreated created{m.viewId,   m.templateName, m.roomObject ? wire::roomActor : actor,
                                actor,      m.roomObject,   false,
                                m.position, m.rotation,     m.group,
                                m.data};
    size_t bytes = ServerRoom::StoredBytes(created);
    if (room.objects.size() >= limits.maxObjectsPerRoom || room.stateBytes + bytes > limits.maxRoomStateBytes) {
        Reject(c.id, "Instantiate refused: the room holds " + std::to_string(room.objects.size()) +
                         " objects, its limit is " + std::to_string(limits.maxObjectsPerRoom) + " or its bytes are");
        return;
    }
    room.stateBytes += bytes;
    // The stored copy is what Enter sends to players who join later.
    room.objects.push_back(created);
    ledger->ObjectCreated(room.record, m.templateName);
    Broadcast(room, created, actor);
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::Destroy &m) {
    wire::ObjectCreated *object = room.FindObject(m.viewId);
    if (!object || room.Controller(*object) != c.peer.actor) {
        Reject(c.id, "Destroy of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    // Measured before the erase, which would leave the pointer referring to a different element or
    // past the end.
    room.stateBytes -= ServerRoom::StoredBytes(*object);
    // FindObject returns a pointer into the vector, so its distance from data() is the index: the
    // fourth object gives begin() + 3.
    room.objects.erase(room.objects.begin() + (object - room.objects.data()));
    Broadcast(room, wire::ObjectDestroyed{m.viewId}, c.peer.actor);
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::TransferOwnership &m) {
    wire::ObjectCreated *object = room.FindObject(m.viewId);
    if (!object || room.Controller(*object) != c.peer.actor) {
        Reject(c.id, "TransferOwnership of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    if (m.newOwner != wire::roomActor && !room.seats.contains(m.newOwner)) {
        Reject(c.id, "TransferOwnership to unknown actor " + std::to_string(m.newOwner));
        return;
    }
    // The stored object is updated, so later joiners learn the new owner and the object is removed
    // when that owner leaves.
    object->owner = m.newOwner;
    object->ownershipTransferred = true;
    Broadcast(room, wire::OwnerChanged{m.viewId, m.newOwner}, c.peer.actor);
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::Stream &m) {
    wire::ObjectCreated *object = room.FindObject(m.viewId);
    if (!object || room.Controller(*object) != c.peer.actor) {
        Reject(c.id, "Stream of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    // Values are passed on and not stored, so this adds nothing to stateBytes.
    Broadcast(room, wire::StreamEvent{c.peer.actor, m.viewId, m.values}, c.peer.actor);
}

void RelayServer::Handle(Context &c, const wire::TimeRequest &m) {
    // The client's own time is returned unchanged, so it can match the reply to its request and
    // measure the round trip.
    Send(c.peer, wire::TimeReply{m.clientTime, clock()});
}

void RelayServer::Handle(Context &c, ServerRoom &room, const wire::RequestViewBlock &) {
    int32_t first = room.AllocateViewBlock(c.peer.actor, limits);
    // Zero means no block was given. The client gets no error message then, only the log does.
    if (first == 0) {
        Reject(c.id, "RequestViewBlock refused: the player holds " + std::to_string(limits.maxViewBlocksPerActor) +
                         " blocks or the room has handed out its view ids");
        return;
    }
    Send(c.peer, wire::ViewBlock{first, ServerRoom::viewBlockSize});
}

void RelayServer::ReportBadInput(const std::string &why) {
    ++rejected;
    Log(why);
}

// Nothing is sent to the peer here and the connection stays up; handlers that owe the client an
// answer call Refuse as well.
void RelayServer::Reject(PeerId id, const std::string &why) {
    ++rejected;
    Log("rejected from peer " + std::to_string(id) + ": " + why);
}

void RelayServer::Drop(Context &c) {
    // Marked first, so that a call already waiting for this peer's lock gives up once it gets it.
    c.peer.gone = true;
    Leave(c.peer);
    c.peer.sink->Close();
    // Taking peersMutex under the peer's lock cannot deadlock here, because the other functions
    // release peersMutex before locking a peer. The caller's shared pointer keeps the peer alive
    // past the erase.
    std::unique_lock lock(peersMutex);
    peers.erase(c.id);
}

void RelayServer::Refuse(Peer &peer, wire::Request request, wire::ErrorCode code, const std::string &why) {
    Send(peer, wire::Error{static_cast<uint8_t>(request), static_cast<int32_t>(code), why});
}

void RelayServer::Send(Peer &peer, const wire::Message &message) {
    peer.sink->Send(std::make_shared<const std::vector<uint8_t>>(wire::Protocol::Encode(message)));
}

// Needs the room's lock, which keeps the seats still and makes all receivers queue events in the
// same order. The message is encoded once, on the first receiver, and the bytes are shared; a
// player alone in a room costs no encoding.
void RelayServer::Broadcast(ServerRoom &room, const wire::Message &message, int32_t except) {
    std::shared_ptr<const std::vector<uint8_t>> payload;
    for (const auto &[actor, seat] : room.seats) {
        if (actor == except)
            continue;
        if (!payload)
            payload = std::make_shared<const std::vector<uint8_t>>(wire::Protocol::Encode(message));
        seat.sink->Send(payload);
    }
}
