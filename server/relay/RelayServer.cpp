#include "RelayServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {
constexpr size_t maxViewBlocksPerPlayer = 1000;

bool IsRpcTarget(uint8_t target) {
    return target == static_cast<uint8_t>(wire::RpcTarget::All) ||
           target == static_cast<uint8_t>(wire::RpcTarget::Others);
}
} // namespace

RelayServer::RelayServer(Clock clock, std::string region) : clock(std::move(clock)), region(std::move(region)) {
    if (!this->clock) {
        auto start = std::chrono::steady_clock::now();
        this->clock = [start] {
            return 1.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    log = [](const std::string &line) { std::fprintf(stderr, "[relay] %s\n", line.c_str()); };
    ledger = std::make_shared<RelayBattleLedger>(this->clock);
}

void RelayServer::SetAuthenticator(Authenticator check) {
    std::lock_guard lock(mutex);
    authenticator = std::move(check);
}

double RelayServer::Now() const {
    return clock();
}

void RelayServer::SetLog(LogSink sink) {
    std::lock_guard lock(mutex);
    log = std::move(sink);
}

size_t RelayServer::PeerCount() const {
    std::lock_guard lock(mutex);
    return peers.size();
}

size_t RelayServer::RoomCount() const {
    std::lock_guard lock(mutex);
    size_t count = 0;
    for (const auto &[version, list] : rooms)
        count += list.size();
    return count;
}

size_t RelayServer::Rejected() const {
    std::lock_guard lock(mutex);
    return rejected;
}

RelayServer::PeerId RelayServer::Connect(std::shared_ptr<PeerSink> sink) {
    std::lock_guard lock(mutex);
    PeerId id = nextPeer++;
    peers[id].sink = std::move(sink);
    return id;
}

void RelayServer::Disconnect(PeerId id) {
    std::lock_guard lock(mutex);
    auto it = peers.find(id);
    if (it == peers.end())
        return;
    Leave(it->second);
    peers.erase(it);
}

void RelayServer::Receive(PeerId id, const uint8_t *data, size_t size) {
    std::string error;
    auto message = wire::Protocol::Decode(data, size, error);
    if (message && std::holds_alternative<wire::Hello>(*message)) {
        Greet(id, std::get<wire::Hello>(*message));
        return;
    }
    std::lock_guard lock(mutex);
    auto it = peers.find(id);
    if (it == peers.end())
        return;
    if (!message) {
        Reject(id, "undecodable message: " + error);
        return;
    }
    Peer &peer = it->second;
    if (!peer.greeted && !std::holds_alternative<wire::Hello>(*message)) {
        Reject(id, std::string(wire::Protocol::Name(*message)) + " before Hello");
        return;
    }
    std::visit([&](const auto &m) { Handle(peer, id, m); }, *message);
}

template <class T> void RelayServer::Handle(Peer &, PeerId id, const T &) {
    Reject(id, std::string("a client may not send ") + wire::Protocol::Name(wire::Message(T{})));
}

void RelayServer::Greet(PeerId id, const wire::Hello &m) {
    Authenticator check;
    {
        std::lock_guard lock(mutex);
        check = authenticator;
    }
    // The backend's lookup may take a while: no relay lock is held during it.
    std::optional<std::string> playerId;
    if (check)
        playerId = check(m.ticket);
    std::lock_guard lock(mutex);
    auto it = peers.find(id);
    if (it == peers.end())
        return;
    Peer &peer = it->second;
    if (peer.greeted) {
        Reject(id, "second Hello");
        return;
    }
    if (check && !playerId) {
        Reject(id, "Hello without a valid session ticket");
        Refuse(peer, wire::Request::Hello, wire::ErrorCode::NotAuthenticated, "the session ticket is not valid");
        Drop(id);
        return;
    }
    peer.playerId = playerId.value_or("");
    Handle(peer, id, m);
}

void RelayServer::Handle(Peer &peer, PeerId, const wire::Hello &m) {
    peer.greeted = true;
    peer.version = m.version;
    Send(peer, wire::Welcome{m.clientTime, clock(), region});
}

std::list<ServerRoom> &RelayServer::RoomsOf(const std::string &version) {
    return rooms[version];
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::CreateRoom &m) {
    if (peer.room) {
        Refuse(peer, wire::Request::CreateRoom, wire::ErrorCode::Refused, "already in a room");
        return;
    }
    auto &list = RoomsOf(peer.version);
    auto taken = [&list](const std::string &name) {
        return std::any_of(list.begin(), list.end(), [&name](const ServerRoom &r) { return r.name == name; });
    };
    std::string name = m.name;
    if (name.empty()) {
        do
            name = "room-" + std::to_string(nextRoomName++);
        while (taken(name));
    } else if (taken(name)) {
        Refuse(peer, wire::Request::CreateRoom, wire::ErrorCode::NameTaken, "a room named " + name + " exists");
        return;
    }
    ServerRoom &room = list.emplace_back();
    room.name = name;
    room.order = nextRoomOrder++;
    room.isOpen = m.isOpen;
    room.isVisible = m.isVisible;
    room.maxPlayers = m.maxPlayers;
    for (const auto &[key, value] : m.properties)
        if (!value.IsNull())
            room.properties[key] = value;
    room.lobbyKeys = m.lobbyKeys;
    room.record = ledger->Open(room.name, room.maxPlayers, room.properties);
    if (!room.isOpen)
        ledger->FlagsChanged(room.record, room.isOpen, room.maxPlayers);
    Enter(peer, id, room, m.nickName, m.playerProperties);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::JoinRandom &m) {
    if (peer.room) {
        Refuse(peer, wire::Request::JoinRandom, wire::ErrorCode::Refused, "already in a room");
        return;
    }
    for (ServerRoom &room : RoomsOf(peer.version)) {
        if (room.MatchesRandom(m.expected, m.expectedMaxPlayers)) {
            Enter(peer, id, room, m.nickName, m.playerProperties);
            return;
        }
    }
    Refuse(peer, wire::Request::JoinRandom, wire::ErrorCode::NoMatch, "no match found");
}

void RelayServer::Enter(Peer &peer, PeerId id, ServerRoom &room, const std::string &nickName,
                        const wire::PropertyMap &props) {
    int32_t actor = room.nextActor++;
    RoomSeat &seat = room.seats[actor];
    seat.peer = id;
    seat.nickName = nickName;
    for (const auto &[key, value] : props)
        if (!value.IsNull())
            seat.properties[key] = value;
    if (room.masterActor == 0)
        room.masterActor = actor;
    peer.room = &room;
    peer.actor = actor;
    ledger->Joined(room.record, peer.playerId, actor, seat.properties);
    wire::Joined joined = room.Snapshot(actor, clock());
    joined.viewBlockFirst = room.AllocateViewBlock(actor);
    joined.viewBlockCount = ServerRoom::viewBlockSize;
    Send(peer, joined);
    for (const auto &object : room.objects)
        Send(peer, object);
    Broadcast(room, wire::PlayerEntered{{actor, seat.nickName, seat.properties}}, actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::LeaveRoom &) {
    if (!peer.room) {
        Reject(id, "LeaveRoom outside a room");
        return;
    }
    Leave(peer);
    Send(peer, wire::Left{});
}

void RelayServer::Leave(Peer &peer) {
    ServerRoom *room = peer.room;
    if (!room)
        return;
    int32_t actor = peer.actor;
    // The new master hears of its role before the leave, so it handles the leave as master.
    if (room->masterActor == actor) {
        room->masterActor = room->Successor(actor);
        if (room->masterActor != 0)
            Broadcast(*room, wire::MasterChanged{room->masterActor}, actor);
    }
    Broadcast(*room, wire::PlayerLeft{actor}, actor);
    for (auto it = room->objects.begin(); it != room->objects.end();) {
        if (it->owner == actor) {
            Broadcast(*room, wire::ObjectDestroyed{it->viewId}, actor);
            it = room->objects.erase(it);
        } else {
            ++it;
        }
    }
    room->seats.erase(actor);
    ledger->Left(room->record, actor);
    peer.room = nullptr;
    peer.actor = 0;
    if (room->seats.empty()) {
        ledger->Ended(room->record);
        auto &list = RoomsOf(peer.version);
        list.remove_if([room](const ServerRoom &r) { return &r == room; });
    }
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::SetProperties &m) {
    ServerRoom *room = peer.room;
    if (!room) {
        Reject(id, "SetProperties outside a room");
        return;
    }
    wire::PropertyMap *target = &room->properties;
    if (m.actor != wire::roomActor) {
        auto seat = room->seats.find(m.actor);
        if (seat == room->seats.end()) {
            Reject(id, "SetProperties for unknown actor " + std::to_string(m.actor));
            return;
        }
        target = &seat->second.properties;
    }
    for (const auto &[key, value] : m.changes) {
        auto old = target->find(key);
        if (old != target->end() && !value.IsNull() && old->second.Type() != value.Type()) {
            Reject(id, "property " + key + " is " + wire::Value::TypeName(old->second.Type()) + ", not " +
                           wire::Value::TypeName(value.Type()));
            return;
        }
    }
    for (const auto &[key, value] : m.changes) {
        if (value.IsNull())
            target->erase(key);
        else
            (*target)[key] = value;
    }
    ledger->PropertiesWritten(room->record, m.actor, m.changes);
    Broadcast(*room, wire::PropertiesChanged{m.actor, peer.actor, m.changes}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::AddInt &m) {
    ServerRoom *room = peer.room;
    if (!room) {
        Reject(id, "AddInt outside a room");
        return;
    }
    wire::PropertyMap *target = &room->properties;
    if (m.actor != wire::roomActor) {
        auto seat = room->seats.find(m.actor);
        if (seat == room->seats.end()) {
            Reject(id, "AddInt for unknown actor " + std::to_string(m.actor));
            return;
        }
        target = &seat->second.properties;
    }
    auto it = target->find(m.key);
    int64_t current = 0;
    if (it != target->end()) {
        if (!it->second.Is<int32_t>()) {
            Reject(id, "AddInt on " + m.key + " of type " + wire::Value::TypeName(it->second.Type()));
            return;
        }
        current = *it->second.Get<int32_t>();
    }
    int64_t sum = std::clamp<int64_t>(current + m.delta, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
    wire::Value result(static_cast<int32_t>(sum));
    (*target)[m.key] = result;
    ledger->PropertiesWritten(room->record, m.actor, {{m.key, result}});
    Broadcast(*room, wire::PropertiesChanged{m.actor, peer.actor, {{m.key, result}}}, 0);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::SetRoomFlags &m) {
    ServerRoom *room = peer.room;
    if (!room) {
        Reject(id, "SetRoomFlags outside a room");
        return;
    }
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    room->maxPlayers = m.maxPlayers;
    ledger->FlagsChanged(room->record, m.isOpen, m.maxPlayers);
    Broadcast(*room, wire::RoomFlags{m.isOpen, m.isVisible, m.maxPlayers}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::Rpc &m) {
    ServerRoom *room = peer.room;
    if (!room) {
        Reject(id, "Rpc outside a room");
        return;
    }
    if (!IsRpcTarget(m.target) || m.method.empty()) {
        Reject(id, "Rpc with bad target or method");
        return;
    }
    // Any player may call on any view (a shooter calls the victim's tank); the view must exist.
    if (!room->FindObject(m.viewId)) {
        Reject(id, "Rpc " + m.method + " on unknown view " + std::to_string(m.viewId));
        return;
    }
    Broadcast(*room, wire::RpcEvent{peer.actor, m.viewId, m.method, m.args}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::Instantiate &m) {
    ServerRoom *room = peer.room;
    if (!room) {
        Reject(id, "Instantiate outside a room");
        return;
    }
    if (m.templateName.empty() || !room->OwnsViewId(peer.actor, m.viewId) || room->FindObject(m.viewId)) {
        Reject(id, "Instantiate with view id " + std::to_string(m.viewId) + " not free for actor " +
                       std::to_string(peer.actor));
        return;
    }
    if (m.roomObject && room->masterActor != peer.actor) {
        Reject(id, "room object created by a client that is not the master");
        return;
    }
    wire::ObjectCreated created{m.viewId,   m.templateName, m.roomObject ? wire::roomActor : peer.actor,
                                peer.actor, m.roomObject,   false,
                                m.position, m.rotation,     m.group,
                                m.data};
    room->objects.push_back(created);
    ledger->ObjectCreated(room->record, m.templateName);
    Broadcast(*room, created, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::Destroy &m) {
    ServerRoom *room = peer.room;
    wire::ObjectCreated *object = room ? room->FindObject(m.viewId) : nullptr;
    if (!object || room->Controller(*object) != peer.actor) {
        Reject(id, "Destroy of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    room->objects.erase(room->objects.begin() + (object - room->objects.data()));
    Broadcast(*room, wire::ObjectDestroyed{m.viewId}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::TransferOwnership &m) {
    ServerRoom *room = peer.room;
    wire::ObjectCreated *object = room ? room->FindObject(m.viewId) : nullptr;
    if (!object || room->Controller(*object) != peer.actor) {
        Reject(id, "TransferOwnership of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    if (m.newOwner != wire::roomActor && !room->seats.contains(m.newOwner)) {
        Reject(id, "TransferOwnership to unknown actor " + std::to_string(m.newOwner));
        return;
    }
    object->owner = m.newOwner;
    object->ownershipTransferred = true;
    Broadcast(*room, wire::OwnerChanged{m.viewId, m.newOwner}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::Stream &m) {
    ServerRoom *room = peer.room;
    wire::ObjectCreated *object = room ? room->FindObject(m.viewId) : nullptr;
    if (!object || room->Controller(*object) != peer.actor) {
        Reject(id, "Stream of view " + std::to_string(m.viewId) + " not controlled by the sender");
        return;
    }
    Broadcast(*room, wire::StreamEvent{peer.actor, m.viewId, m.values}, peer.actor);
}

void RelayServer::Handle(Peer &peer, PeerId, const wire::TimeRequest &m) {
    Send(peer, wire::TimeReply{m.clientTime, clock()});
}

void RelayServer::Handle(Peer &peer, PeerId id, const wire::RequestViewBlock &) {
    ServerRoom *room = peer.room;
    if (!room || room->seats.at(peer.actor).viewBlocks.size() >= maxViewBlocksPerPlayer) {
        Reject(id, "RequestViewBlock refused");
        return;
    }
    Send(peer, wire::ViewBlock{room->AllocateViewBlock(peer.actor), ServerRoom::viewBlockSize});
}

void RelayServer::ReportBadInput(const std::string &why) {
    std::lock_guard lock(mutex);
    ++rejected;
    log(why);
}

void RelayServer::Reject(PeerId id, const std::string &why) {
    ++rejected;
    log("rejected from peer " + std::to_string(id) + ": " + why);
}

void RelayServer::Drop(PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end())
        return;
    Leave(it->second);
    it->second.sink->Close();
    peers.erase(it);
}

void RelayServer::Refuse(Peer &peer, wire::Request request, wire::ErrorCode code, const std::string &why) {
    Send(peer, wire::Error{static_cast<uint8_t>(request), static_cast<int32_t>(code), why});
}

void RelayServer::Send(Peer &peer, const wire::Message &message) {
    peer.sink->Send(std::make_shared<const std::vector<uint8_t>>(wire::Protocol::Encode(message)));
}

void RelayServer::Broadcast(ServerRoom &room, const wire::Message &message, int32_t except) {
    std::shared_ptr<const std::vector<uint8_t>> payload;
    for (const auto &[actor, seat] : room.seats) {
        if (actor == except)
            continue;
        if (!payload)
            payload = std::make_shared<const std::vector<uint8_t>>(wire::Protocol::Encode(message));
        peers.at(seat.peer).sink->Send(payload);
    }
}
