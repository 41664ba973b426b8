/*
 * Runs one relay session from connecting through rooms, properties, objects and remote calls.
 * Transport callbacks put events into a locked inbox, and a task on the main thread drains it,
 * applies each event to the state and notifies listeners. Changes made locally inside a room are
 * applied at once and sent along, while connecting, joining and leaving finish when the answer
 * arrives. The state field gates the order: Connect first, then a join or create, then the calls
 * that need a room.
 */
#include "RelayClient.h"

#include <algorithm>
#include <chrono>

#include "OfflineTransport.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace {
// TakeViewId asks for another block once fewer ids than this are left, so the answer can arrive
// before the supply ends.
constexpr int32_t viewIdsLowWater = 500;
}

RelayClient::RelayClient(Clock clock)
    : clock(std::move(clock)), inbox(std::make_shared<Inbox>()), aliveToken(std::make_shared<int>(0)) {
    // The member is tested through this, because the parameter of the same name has already been
    // moved from.
    if (!this->clock) {
        auto start = std::chrono::steady_clock::now();
        this->clock = [start] {
            // Steady time does not jump when the wall clock is set, which the round-trip and
            // server-time sums rely on. It starts at 1.0, so 2.5 seconds after construction it
            // reads 3.5.
            return 1.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    // Push and PostDrain work from the box alone, without a client pointer, so the guard's token
    // and the drain function are stored in it.
    inbox->owner = aliveToken;
    inbox->drain = [this] { Drain(); };
}

RelayClient::~RelayClient() {
    {
        // A transport may be pushing from another thread. With drain set to null, PostDrain posts
        // nothing more and a task already posted finds nothing to call.
        std::lock_guard lock(inbox->mutex);
        inbox->drain = nullptr;
        inbox->events.clear();
    }
    // The inbox lock is released by now, so an event delivered from inside Close can still take it
    // in Push.
    if (link)
        link->Close();
}

// ---- connection ----

void RelayClient::SetTransportFactory(TransportFactory factory) {
    // Used by the next Connect; a link that is already open stays as it is.
    transportFactory = std::move(factory);
}

// Joining and Leaving count as connected too, since the link is up in both.
bool RelayClient::IsConnected() const {
    return state != State::Disconnected && state != State::Connecting;
}

bool RelayClient::IsConnectedOrConnecting() const {
    return state != State::Disconnected;
}

// Returns whether an attempt was started, not whether it succeeded; listeners hear the outcome
// later. The version is kept for the Hello message and for a reconnect by SetOfflineMode.
bool RelayClient::Connect(const std::string &version) {
    if (state != State::Disconnected) {
        Log::Warning("Relay: Connect while already connected or connecting");
        return false;
    }
    gameVersion = version;
    // Offline play goes through the same Open and inbox as a real link, so the room code needs no
    // separate branch, and no factory has to be set.
    if (offlineMode)
        return Open(std::make_unique<OfflineTransport>(clock));
    if (!transportFactory) {
        Log::Error("Relay: no transport configured");
        // The failure is posted, so the caller gets its false before listeners hear of it. The
        // guard ties the task to this client's lifetime, as the lambda holds a raw this.
        auto guard = LifeGuard(aliveToken);
        MainThreadQueue::Post(
            [this] { Notify([](RelayListener &l) { l.OnFailedToConnectToRelay("no relay transport configured"); }); },
            guard);
        return false;
    }
    return Open(transportFactory());
}

// Takes ownership of the transport and connects its callbacks to the inbox. The result is true for
// an attempt begun; a failure comes as an event.
bool RelayClient::Open(std::unique_ptr<wire::ClientTransport> transport) {
    link = std::move(transport);
    // Each link has its own number, captured by its callbacks. If this one is 5, CloseLink moves
    // the counter to 6, and a late event stamped 5 is skipped in Drain.
    uint64_t gen = ++generation;
    state = State::Connecting;
    // The callbacks hold the inbox weakly and a copy of the clock, never the client, so one that
    // fires after the inbox is gone does nothing.
    std::weak_ptr<Inbox> weak = inbox;
    auto now = clock;
    auto push = [weak, gen, now](EventKind kind, std::vector<uint8_t> payload, std::string cause) {
        // The arrival time is taken here and not in Drain, so time spent waiting in the inbox does
        // not count towards the round trip.
        if (auto box = weak.lock())
            Push(box, {gen, kind, std::move(payload), std::move(cause), now()});
    };
    wire::ClientTransport::Events events;
    events.opened = [push] { push(EventKind::Opened, {}, {}); };
    events.message = [push](std::vector<uint8_t> payload) { push(EventKind::Message, std::move(payload), {}); };
    events.failed = [push](const std::string &cause) { push(EventKind::Failed, {}, cause); };
    events.closed = [push](const std::string &cause) { push(EventKind::Closed, {}, cause); };
    // Comes last, with the state and callbacks in place, as a transport may report from inside
    // this call.
    link->Open(std::move(events));
    return true;
}

// Resets what belongs to the link, including time sync and unused view ids. It does not touch the
// room, so Disconnect and the Closed event run ClearRoom first.
void RelayClient::CloseLink() {
    ++generation; // whatever the old link still delivers is ignored
    if (link)
        link->Close();
    link.reset();
    state = State::Disconnected;
    timeSynced = false;
    freeViewIds.clear();
    viewBlockRequested = false;
}

void RelayClient::Disconnect() {
    if (state == State::Disconnected)
        return;
    // No LeaveRoom message goes out here; closing the link ends the stay. Listeners hear
    // OnLeftRoom during this call, and OnDisconnectedFromRelay from a posted task after it.
    if (room) {
        ClearRoom();
        Notify([](RelayListener &l) { l.OnLeftRoom(); });
    }
    CloseLink();
    MainThreadQueue::Post([this] { Notify([](RelayListener &l) { l.OnDisconnectedFromRelay(); }); },
                          LifeGuard(aliveToken));
}

// A change of mode drops the current connection. Turning offline mode on connects again at once
// with the last version given to Connect; turning it off leaves the client disconnected.
void RelayClient::SetOfflineMode(bool offline) {
    if (offline == offlineMode)
        return;
    if (state != State::Disconnected)
        Disconnect();
    // Set after the old link is gone and before Connect, which reads it to choose the transport.
    offlineMode = offline;
    if (offline)
        Connect(gameVersion);
}

void RelayClient::Send(const wire::Message &message) {
    // Without a link the message is dropped silently.
    if (link)
        link->Send(wire::Protocol::Encode(message));
}

// ---- incoming ----

void RelayClient::Push(const std::shared_ptr<Inbox> &box, Event event) {
    // Runs on whatever thread the transport calls from. PostDrain relies on this lock being held.
    std::lock_guard lock(box->mutex);
    box->events.push_back(std::move(event));
    PostDrain(box);
}

// The caller must hold the inbox mutex. At most one task is pending: ten events pushed before it
// runs post a single task, and its Drain handles all ten.
void RelayClient::PostDrain(const std::shared_ptr<Inbox> &box) {
    if (box->drainPosted || !box->drain || box->events.empty())
        return;
    box->drainPosted = true;
    std::weak_ptr<Inbox> weak = box;
    MainThreadQueue::Post(
        [weak] {
            auto inbox = weak.lock();
            if (!inbox)
                return;
            // The function is copied out and called after the lock is released, because Drain
            // takes the same mutex.
            std::function<void()> drain;
            {
                std::lock_guard lock(inbox->mutex);
                // Cleared before draining, so an event that arrives during the drain posts a new
                // task and is not left behind.
                inbox->drainPosted = false;
                drain = inbox->drain;
            }
            if (drain)
                drain();
        },
        LifeGuard(box->owner));
}

void RelayClient::Drain() {
    // Checked again before each event, since a handler may load a level and pause the queue. The
    // remaining events then stay in the inbox, in order, until the queue is resumed.
    while (messageQueueRunning) {
        Event event;
        {
            // Only the removal is locked. Apply runs unlocked, so a handler may send and the
            // transport may answer through Push from within that call.
            std::lock_guard lock(inbox->mutex);
            if (inbox->events.empty())
                return;
            event = std::move(inbox->events.front());
            inbox->events.pop_front();
        }
        // Compared per event, as the one before may have closed the link or opened another.
        if (event.generation == generation)
            Apply(event);
    }
}

void RelayClient::SetMessageQueueRunning(bool running) {
    messageQueueRunning = running;
    if (!running)
        return;
    // Resuming posts a task and does not drain here, so listeners are not called from inside the
    // caller's own call. With an empty inbox nothing is posted.
    std::lock_guard lock(inbox->mutex);
    PostDrain(inbox);
}

void RelayClient::Apply(const Event &event) {
    switch (event.kind) {
    case EventKind::Opened:
        // Welcome's clientTime is later taken as this send time, which gives the first clock sync.
        // The ticket is empty when no provider is set.
        Send(wire::Hello{gameVersion, clock(), ticketProvider ? ticketProvider() : std::string()});
        return;
    case EventKind::Failed:
        Log::Warning("Relay: connection failed: " + event.cause);
        // The state is Disconnected before listeners run, so one of them may call Connect again
        // from the callback.
        CloseLink();
        Notify([&](RelayListener &l) { l.OnFailedToConnectToRelay(event.cause); });
        return;
    case EventKind::Closed: {
        // Both flags are read before ClearRoom and CloseLink overwrite what they depend on. They
        // decide whether listeners hear of a lost connection or of a failed attempt.
        bool wasConnected = state != State::Connecting;
        Log::Warning("Relay: connection lost: " + event.cause);
        bool wasInRoom = room.has_value();
        if (wasInRoom)
            ClearRoom();
        CloseLink();
        // The order for listeners is fixed: leaving the room, then the cause, then the disconnect.
        // The link is already closed at the first of these.
        if (wasInRoom)
            Notify([](RelayListener &l) { l.OnLeftRoom(); });
        if (wasConnected)
            Notify([&](RelayListener &l) { l.OnConnectionFail(event.cause); });
        else
            Notify([&](RelayListener &l) { l.OnFailedToConnectToRelay(event.cause); });
        Notify([](RelayListener &l) { l.OnDisconnectedFromRelay(); });
        return;
    }
    case EventKind::Message: {
        std::string error;
        auto message = wire::Protocol::Decode(event.payload, error);
        // A payload that does not decode costs only that message; the connection and the state
        // stay.
        if (!message) {
            Log::Error("Relay: dropped a bad message from the server: " + error);
            return;
        }
        Apply(*message, event.arrivedAt);
        return;
    }
    }
}

void RelayClient::Apply(const wire::Message &message, double arrivedAt) {
    // The type held by the variant picks the OnMessage overload, and the template below takes
    // those without one of their own.
    std::visit([&](const auto &m) { OnMessage(m, arrivedAt); }, message);
}

// Catches message types that have no overload here. The T{} serves only to look up the name, so
// each type must be default constructible.
template <class T> void RelayClient::OnMessage(const T &, double) {
    Log::Error(std::string("Relay: unexpected message from the server: ") + wire::Protocol::Name(wire::Message(T{})));
}

// Accepted only while Connecting, so a repeated Welcome cannot throw a joined client back to
// Connected.
void RelayClient::OnMessage(const wire::Welcome &m, double arrivedAt) {
    if (state != State::Connecting)
        return;
    state = State::Connected;
    region = m.region;
    // Done before the notification, so ServerTime already works inside OnConnectedToMaster.
    SyncTime(m.clientTime, m.serverTime, arrivedAt);
    Notify([](RelayListener &l) { l.OnConnectedToMaster(); });
}

void RelayClient::OnMessage(const wire::Error &m, double) {
    // No open room to join is the normal way to a new room, not a problem.
    bool noMatch = static_cast<wire::Request>(m.request) == wire::Request::JoinRandom &&
                   m.code == static_cast<int32_t>(wire::ErrorCode::NoMatch);
    if (noMatch)
        Log::Info("Relay: no open room to join: " + m.message);
    else
        Log::Warning("Relay: request refused: " + m.message);
    // A refused Hello ends the whole connection, while other refusals keep the link. JoinRandom
    // and CreateRoom have their own callbacks, and the rest are only logged.
    if (static_cast<wire::Request>(m.request) == wire::Request::Hello) {
        // The relay turned the connection down (no valid session): it hangs up, as a failed connect.
        if (state != State::Connecting)
            return;
        CloseLink();
        std::string cause = "refused by the relay: " + m.message;
        Notify([&](RelayListener &l) { l.OnFailedToConnectToRelay(cause); });
        return;
    }
    // Goes back before listeners run, because CreateRoom needs Connected and is often called
    // straight from OnRandomJoinFailed.
    if (state == State::Joining)
        state = State::Connected;
    switch (static_cast<wire::Request>(m.request)) {
    case wire::Request::JoinRandom:
        Notify([&](RelayListener &l) { l.OnRandomJoinFailed(m.code, m.message); });
        break;
    case wire::Request::CreateRoom:
        Notify([&](RelayListener &l) { l.OnCreateRoomFailed(m.code, m.message); });
        break;
    default:
        break;
    }
}

// Turns the server's snapshot into the local room. It is ignored unless a join is pending, and the
// room is complete before listeners hear of it.
void RelayClient::OnMessage(const wire::Joined &m, double) {
    if (state != State::Joining)
        return;
    state = State::Joined;
    RoomState joined;
    joined.name = m.name;
    joined.isOpen = m.isOpen;
    joined.isVisible = m.isVisible;
    joined.maxPlayers = m.maxPlayers;
    joined.customProperties = m.properties;
    joined.lobbyKeys = m.lobbyKeys;
    joined.masterActor = m.masterActor;
    // The two flags mark the local player and the master. With localActor 2 and masterActor 1,
    // actor 1 gets false and true, actor 2 true and false.
    for (const auto &p : m.players)
        joined.players[p.actor] = {p.actor, p.nickName, p.properties, p.actor == m.localActor,
                                   p.actor == m.masterActor};
    localActor = m.localActor;
    room = std::move(joined);
    freeViewIds.clear();
    // Blocks are kept as next id and end, the end excluded: first 1001 with count 1000 is stored
    // as 1001 and 2001, and the last id given out is 2000.
    if (m.viewBlockCount > 0)
        freeViewIds.emplace_back(m.viewBlockFirst, m.viewBlockFirst + m.viewBlockCount);
    // These were sent with the join or create request. From here on the local player's properties
    // live in the room's player entry.
    pendingLocalProperties.clear();
    Notify([](RelayListener &l) { l.OnJoinedRoom(); });
    // The room is tested again because a listener may have left it in OnJoinedRoom. The master is
    // skipped, as it is the one that sets the scene.
    if (room && automaticallySyncScene && !IsMasterClient())
        LoadSyncedScene();
}

void RelayClient::OnMessage(const wire::Left &, double) {
    if (state != State::Leaving)
        return;
    // LeaveRoom has already cleared the room, so only the state is left to change. From now on a
    // new join is accepted.
    state = State::Connected;
    Notify([](RelayListener &l) { l.OnLeftRoom(); });
}

void RelayClient::OnMessage(const wire::PlayerEntered &m, double) {
    if (!room)
        return;
    // Indexing inserts or finds the entry, so a repeated message overwrites the player and adds no
    // second one.
    auto &player = room->players[m.player.actor];
    player = {m.player.actor, m.player.nickName, m.player.properties, false, false};
    // Listeners get a copy, since one of them may leave the room and destroy the entry while
    // others are still to be called.
    PlayerState copy = player;
    Notify([&](RelayListener &l) { l.OnRoomPlayerJoined(copy); });
}

void RelayClient::OnMessage(const wire::PlayerLeft &m, double) {
    if (!room || !room->players.contains(m.actor))
        return;
    PlayerState leaver = room->players.at(m.actor);
    // The player stays in the list during the call, so lookups by actor number still work in
    // OnRoomPlayerLeft. The erase follows, if no listener has left the room.
    Notify([&](RelayListener &l) { l.OnRoomPlayerLeft(leaver); });
    if (room)
        room->players.erase(m.actor);
}

void RelayClient::OnMessage(const wire::MasterChanged &m, double) {
    if (!room || !room->players.contains(m.actor))
        return;
    room->masterActor = m.actor;
    for (auto &[actor, player] : room->players)
        player.isMasterClient = actor == m.actor;
    // Objects owned by the room are controlled by the master, so a switch changes isMine. It must
    // follow the new masterActor, which IsMasterClient reads.
    RefreshMine();
    PlayerState master = room->players.at(m.actor);
    Notify([&](RelayListener &l) { l.OnMasterClientSwitched(master); });
}

void RelayClient::OnMessage(const wire::PropertiesChanged &m, double) {
    if (!room)
        return;
    // This actor number addresses the room itself and not a player.
    if (m.actor == wire::roomActor) {
        Merge(room->customProperties, m.changes);
        Notify([&](RelayListener &l) { l.OnRoomPropertiesChanged(m.changes); });
        // A change that this client sent does not load the scene again, as LoadLevel is already
        // doing so. A listener may have left the room, hence the new test.
        if (room && automaticallySyncScene && m.changes.contains(sceneKey) && m.sender != localActor)
            LoadSyncedScene();
        return;
    }
    auto it = room->players.find(m.actor);
    if (it == room->players.end())
        return;
    Merge(it->second.customProperties, m.changes);
    PlayerState copy = it->second;
    Notify([&](RelayListener &l) { l.OnPlayerPropertiesChanged(copy, m.changes); });
}

void RelayClient::OnMessage(const wire::RoomFlags &m, double) {
    if (!room)
        return;
    // No listener is told of flag changes; readers see the new values the next time they look.
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    room->maxPlayers = m.maxPlayers;
}

void RelayClient::OnMessage(const wire::RpcEvent &m, double) {
    if (!room)
        return;
    auto it = objects.find(m.viewId);
    if (it == objects.end()) {
        Log::Warning("Relay: remote call " + m.method + " for unknown view " + std::to_string(m.viewId));
        return;
    }
    // Copied because the handler may destroy the object and with it the entry that holds the
    // hooks.
    ViewHooks hooks = it->second.hooks;
    if (hooks.onRpc && hooks.guard.Alive())
        hooks.onRpc({m.viewId, m.method, m.args, m.sender});
}

void RelayClient::OnMessage(const wire::ObjectCreated &m, double) {
    if (!room)
        return;
    // isMine is left unset here, as AddObject works it out from the owner.
    NetObject object;
    object.viewId = m.viewId;
    object.templateName = m.templateName;
    object.ownerActor = m.owner;
    object.creatorActor = m.creator;
    object.isRoomObject = m.roomObject;
    object.ownershipTransferred = m.ownershipTransferred;
    object.position = m.position;
    object.rotation = m.rotation;
    object.group = m.group;
    object.data = m.data;
    AddObject(std::move(object));
}

void RelayClient::OnMessage(const wire::ObjectDestroyed &m, double) {
    if (room)
        RemoveObject(m.viewId);
}

void RelayClient::OnMessage(const wire::OwnerChanged &m, double) {
    if (!room)
        return;
    auto it = objects.find(m.viewId);
    if (it == objects.end())
        return;
    int32_t previous = it->second.object.ownerActor;
    it->second.object.ownerActor = m.owner;
    it->second.object.ownershipTransferred = true;
    // Runs before the object is copied, so the hook and the listeners find isMine already matching
    // the new owner.
    RefreshMine();
    ViewHooks hooks = it->second.hooks;
    NetObject copy = it->second.object;
    if (hooks.onOwnerChanged && hooks.guard.Alive())
        hooks.onOwnerChanged(m.owner, previous);
    Notify([&](RelayListener &l) { l.OnOwnershipTransferred(copy, previous); });
}

void RelayClient::OnMessage(const wire::StreamEvent &m, double) {
    if (!room)
        return;
    auto it = objects.find(m.viewId);
    if (it == objects.end())
        return;
    // Stored even when no hook is bound, so the latest values can still be read from the object.
    it->second.object.lastStream = m.values;
    ViewHooks hooks = it->second.hooks;
    if (hooks.onStream && hooks.guard.Alive())
        hooks.onStream(m.values, m.sender);
}

void RelayClient::OnMessage(const wire::TimeReply &m, double arrivedAt) {
    SyncTime(m.clientTime, m.serverTime, arrivedAt);
}

void RelayClient::OnMessage(const wire::ViewBlock &m, double) {
    // Added behind the older blocks, which are used up first. A count of zero adds nothing but
    // still lets TakeViewId ask again.
    if (m.count > 0)
        freeViewIds.emplace_back(m.first, m.first + m.count);
    viewBlockRequested = false;
}

// ---- time ----

void RelayClient::SyncTime(double sentAt, double serverTime, double arrivedAt) {
    // The server's reading is assumed to be half a round trip old. Sent at 10.0 and arrived at
    // 10.2 with server time 500.0, it gives 500.1 at local 10.2, so ServerTime returns 502.1 at
    // local 12.2. A negative trip counts as zero.
    double roundTrip = std::max(0.0, arrivedAt - sentAt);
    serverTimeAtSync = serverTime + roundTrip / 2;
    localTimeAtSync = arrivedAt;
    timeSynced = true;
}

double RelayClient::ServerTime() const {
    // Runs on the local clock between syncs; 0.0 means that no sync has happened on this link.
    return timeSynced ? serverTimeAtSync + (clock() - localTimeAtSync) : 0.0;
}

void RelayClient::SyncServerTime() {
    if (IsConnected())
        Send(wire::TimeRequest{clock()});
}

// ---- rooms ----

bool RelayClient::JoinRandomRoom(const wire::PropertyMap &expected, uint8_t expectedMaxPlayers) {
    if (state != State::Connected) {
        Log::Warning("Relay: JoinRandomRoom needs a connection outside a room");
        return false;
    }
    // Set before the answer can come, as Joined is ignored in any other state. It also makes a
    // second join or create fail until this one is settled.
    state = State::Joining;
    Send(wire::JoinRandom{expected, expectedMaxPlayers, nickName, pendingLocalProperties});
    return true;
}

bool RelayClient::CreateRoom(const std::string &name, const RoomOptions &options) {
    if (state != State::Connected) {
        Log::Warning("Relay: CreateRoom needs a connection outside a room");
        return false;
    }
    state = State::Joining;
    Send(wire::CreateRoom{name, options.isOpen, options.isVisible, options.maxPlayers, options.customRoomProperties,
                          options.customRoomPropertiesForLobby, nickName, pendingLocalProperties});
    return true;
}

bool RelayClient::LeaveRoom() {
    if (!room)
        return false;
    ClearRoom();
    // Must follow ClearRoom, which sets Joined back to Connected. OnLeftRoom is held back until
    // the server answers with Left.
    state = State::Leaving;
    Send(wire::LeaveRoom{});
    return true;
}

void RelayClient::ClearRoom() {
    // The ids are collected first, because RemoveObject erases from objects and its callbacks may
    // remove more. An id that is already gone is skipped there.
    std::vector<int32_t> ids;
    for (const auto &[id, bound] : objects)
        ids.push_back(id);
    for (int32_t id : ids)
        RemoveObject(id);
    // Reset only after the objects are removed, so their callbacks still find the room and the
    // local actor.
    room.reset();
    localActor = 0;
    freeViewIds.clear();
    viewBlockRequested = false;
    // Other states are left to the caller, which may be closing the link.
    if (state == State::Joined)
        state = State::Connected;
}

const PlayerState *RelayClient::LocalPlayer() const {
    return FindPlayer(localActor);
}

// The pointer leads into the room's player table, so it must not be kept beyond the player's
// departure or the end of the room.
const PlayerState *RelayClient::FindPlayer(int32_t actor) const {
    if (!room)
        return nullptr;
    auto it = room->players.find(actor);
    return it == room->players.end() ? nullptr : &it->second;
}

std::vector<const PlayerState *> RelayClient::PlayerList() const {
    std::vector<const PlayerState *> list;
    if (room)
        for (const auto &[actor, player] : room->players)
            list.push_back(&player);
    return list;
}

bool RelayClient::IsMasterClient() const {
    return room && room->masterActor == localActor;
}

bool RelayClient::RequireRoom(const char *what) const {
    if (room)
        return true;
    Log::Warning(std::string("Relay: ") + what + " outside a room");
    return false;
}

void RelayClient::SendRoomFlags() {
    // The message carries all three values, so each setter changes the local room first and then
    // sends the whole set. It needs a room.
    Send(wire::SetRoomFlags{room->isOpen, room->isVisible, room->maxPlayers});
}

bool RelayClient::SetRoomOpen(bool open) {
    if (!RequireRoom("SetRoomOpen"))
        return false;
    room->isOpen = open;
    SendRoomFlags();
    return true;
}

bool RelayClient::SetRoomVisible(bool visible) {
    if (!RequireRoom("SetRoomVisible"))
        return false;
    room->isVisible = visible;
    SendRoomFlags();
    return true;
}

bool RelayClient::SetRoomMaxPlayers(uint8_t maxPlayers) {
    if (!RequireRoom("SetRoomMaxPlayers"))
        return false;
    room->maxPlayers = maxPlayers;
    SendRoomFlags();
    return true;
}

// ---- scenes ----

void RelayClient::LoadLevel(const std::string &scene) {
    // Only the master writes the scene into the room; the other clients follow it through
    // LoadSyncedScene.
    if (room && automaticallySyncScene && IsMasterClient())
        SetRoomProperties({{sceneKey, scene}});
    // Remembered before loading, so a room property naming the same scene does not load it a
    // second time.
    loadedScene = scene;
    if (!levelLoader) {
        Log::Warning("Relay: no level loader for " + scene);
        return;
    }
    // Messages wait in the inbox while the scene loads, so they do not reach objects that are not
    // there yet. LoadLevel does not resume the queue: SetMessageQueueRunning(true) has to follow
    // once the scene is ready.
    messageQueueRunning = false;
    levelLoader(scene);
}

// Needs a room. A missing scene key, or a scene that is already loaded, leads to no load.
void RelayClient::LoadSyncedScene() {
    const std::string *scene =
        room->customProperties.contains(sceneKey) ? room->customProperties.at(sceneKey).Get<std::string>() : nullptr;
    if (scene && *scene != loadedScene)
        LoadLevel(*scene);
}

// ---- properties ----

bool RelayClient::CheckTypes(const wire::PropertyMap &current, const wire::PropertyMap &changes,
                             const char *what) const {
    // A key keeps its type while it is set: one holding an int32_t refuses a string. New keys
    // pass, and so does null, which removes the key. Callers check the whole map before merging,
    // so a refusal changes nothing.
    for (const auto &[key, value] : changes) {
        auto it = current.find(key);
        if (it != current.end() && !value.IsNull() && it->second.Type() != value.Type()) {
            Log::Error(std::string("Relay: ") + what + " refused: " + key + " is " +
                       wire::Value::TypeName(it->second.Type()) + ", not " + wire::Value::TypeName(value.Type()));
            return false;
        }
    }
    return true;
}

// Null erases and other values overwrite: a=1, b=2 merged with a=null, c=3 leaves b=2, c=3.
void RelayClient::Merge(wire::PropertyMap &target, const wire::PropertyMap &changes) {
    for (const auto &[key, value] : changes) {
        if (value.IsNull())
            target.erase(key);
        else
            target[key] = value;
    }
}

bool RelayClient::SetRoomProperties(const wire::PropertyMap &changes) {
    if (!RequireRoom("SetRoomProperties") || !CheckTypes(room->customProperties, changes, "SetRoomProperties"))
        return false;
    // Applied and announced without waiting for the server, so the caller reads the new values
    // right after the call.
    Merge(room->customProperties, changes);
    Send(wire::SetProperties{wire::roomActor, changes});
    Notify([&](RelayListener &l) { l.OnRoomPropertiesChanged(changes); });
    return true;
}

bool RelayClient::SetPlayerProperties(int32_t actor, const wire::PropertyMap &changes) {
    // Outside a room only the local player can be set. The values are collected here and travel
    // with the next join or create, with no message or notification now.
    if (!room) {
        if (actor != localActor) {
            Log::Warning("Relay: SetPlayerProperties for another player outside a room");
            return false;
        }
        if (!CheckTypes(pendingLocalProperties, changes, "SetPlayerProperties"))
            return false;
        Merge(pendingLocalProperties, changes);
        return true;
    }
    auto it = room->players.find(actor);
    if (it == room->players.end()) {
        Log::Warning("Relay: SetPlayerProperties for unknown actor " + std::to_string(actor));
        return false;
    }
    if (!CheckTypes(it->second.customProperties, changes, "SetPlayerProperties"))
        return false;
    Merge(it->second.customProperties, changes);
    Send(wire::SetProperties{actor, changes});
    PlayerState copy = it->second;
    Notify([&](RelayListener &l) { l.OnPlayerPropertiesChanged(copy, changes); });
    return true;
}

bool RelayClient::SetLocalPlayerProperties(const wire::PropertyMap &changes) {
    return SetPlayerProperties(localActor, changes);
}

// Refers to the player's entry in a room and to the pending map otherwise, so the reference should
// not be kept across joining or leaving.
const wire::PropertyMap &RelayClient::LocalPlayerProperties() const {
    const PlayerState *local = LocalPlayer();
    return local ? local->customProperties : pendingLocalProperties;
}

bool RelayClient::AddPlayerInt(int32_t actor, const std::string &key, int32_t delta) {
    if (!RequireRoom("AddInt"))
        return false;
    wire::PropertyMap *target = &room->customProperties;
    if (actor != wire::roomActor) {
        auto it = room->players.find(actor);
        if (it == room->players.end())
            return false;
        target = &it->second.customProperties;
    }
    auto it = target->find(key);
    // A missing key counts as 0, but one of another type is refused and not converted.
    if (it != target->end() && !it->second.Is<int32_t>()) {
        Log::Error("Relay: AddInt refused: " + key + " is " + wire::Value::TypeName(it->second.Type()));
        return false;
    }
    // The sum is made in 64 bits and clamped, so it cannot wrap: 2147483647 plus 5 stays
    // 2147483647.
    int64_t current = it == target->end() ? 0 : *it->second.Get<int32_t>();
    wire::PropertyMap changes{{key, static_cast<int32_t>(std::clamp<int64_t>(current + delta, INT32_MIN, INT32_MAX))}};
    Merge(*target, changes);
    // Sends the delta and not the local result, which may be out of date if another client has
    // added at the same time.
    Send(wire::AddInt{actor, key, delta});
    if (actor == wire::roomActor) {
        Notify([&](RelayListener &l) { l.OnRoomPropertiesChanged(changes); });
    } else {
        PlayerState copy = room->players.at(actor);
        Notify([&](RelayListener &l) { l.OnPlayerPropertiesChanged(copy, changes); });
    }
    return true;
}

bool RelayClient::AddRoomInt(const std::string &key, int32_t delta) {
    return AddPlayerInt(wire::roomActor, key, delta);
}

// ---- teams and scores ----

bool RelayClient::SetTeam(uint8_t team) {
    return SetLocalPlayerProperties({{teamKey, team}});
}

uint8_t RelayClient::GetTeam(int32_t actor) const {
    const PlayerState *player = FindPlayer(actor);
    // Before a room is joined, the local player's team is read from the pending properties. Any
    // other actor without an entry yields 0.
    const wire::PropertyMap *props = player                ? &player->customProperties
                                     : actor == localActor ? &pendingLocalProperties
                                                           : nullptr;
    // With props null the iterator is only a placeholder; the next line tests props first and
    // never compares it.
    auto it = props ? props->find(teamKey) : wire::PropertyMap::const_iterator();
    return props && it != props->end() ? it->second.Or<uint8_t>(0) : 0;
}

// Players who have set no team read as 0, so asking for team 0 includes them.
std::vector<const PlayerState *> RelayClient::PlayersOfTeam(uint8_t team) const {
    std::vector<const PlayerState *> list;
    for (const PlayerState *player : PlayerList())
        if (GetTeam(player->actorNumber) == team)
            list.push_back(player);
    return list;
}

bool RelayClient::SetScore(int32_t score) {
    return SetLocalPlayerProperties({{scoreKey, score}});
}

bool RelayClient::AddScore(int32_t delta) {
    // Needs a room, unlike SetScore, which keeps the value as pending outside one.
    return AddPlayerInt(localActor, scoreKey, delta);
}

int32_t RelayClient::GetScore(int32_t actor) const {
    const PlayerState *player = FindPlayer(actor);
    if (!player)
        return 0;
    auto it = player->customProperties.find(scoreKey);
    return it == player->customProperties.end() ? 0 : it->second.Or<int32_t>(0);
}

// ---- objects ----

void RelayClient::SetInstantiateHandler(const std::string &templateName, InstantiateHandler handler) {
    // Replaces an earlier handler of the same template. It should be set before such objects
    // arrive, as those added without one get no hooks until BindView.
    handlers[templateName] = std::move(handler);
}

// Hands out the next id of the oldest block, or 0 when none is left, so 0 is never a valid view
// id.
int32_t RelayClient::TakeViewId() {
    while (!freeViewIds.empty() && freeViewIds.front().first >= freeViewIds.front().second)
        freeViewIds.pop_front();
    if (freeViewIds.empty())
        return 0;
    int32_t id = freeViewIds.front().first++;
    int64_t left = 0;
    // Counts what remains in all blocks after this id is taken. With 501 ids before the call 500
    // remain and nothing is sent; the next call leaves 499 and sends the request.
    for (const auto &[next, end] : freeViewIds)
        left += end - next;
    if (left < viewIdsLowWater && !viewBlockRequested) {
        // Holds back further requests until a ViewBlock answer clears it, or each id taken below
        // the mark would ask again.
        viewBlockRequested = true;
        Send(wire::RequestViewBlock{});
    }
    return id;
}

int32_t RelayClient::Create(const std::string &templateName, wire::Vec3 position, wire::Quat rotation, uint8_t group,
                            wire::Value::Array data, bool roomObject) {
    if (!RequireRoom("Instantiate"))
        return 0;
    if (roomObject && !IsMasterClient()) {
        Log::Error("Relay: only the master client creates room objects (" + templateName + ")");
        return 0;
    }
    // Taken after the checks, so a refused call uses up no id.
    int32_t viewId = TakeViewId();
    if (viewId == 0) {
        Log::Error("Relay: no free view id for " + templateName);
        return 0;
    }
    NetObject object;
    object.viewId = viewId;
    object.templateName = templateName;
    // Room objects belong to the room and not to their creator, so control passes on when the
    // master changes.
    object.ownerActor = roomObject ? wire::roomActor : localActor;
    object.creatorActor = localActor;
    object.isRoomObject = roomObject;
    object.position = position;
    object.rotation = rotation;
    object.group = group;
    object.data = data;
    // Sent before AddObject runs the handler, so a remote call made by the handler goes out after
    // the message that creates its view. The data was copied into the object above, as it is moved
    // here.
    Send(wire::Instantiate{viewId, templateName, position, rotation, group, std::move(data), roomObject});
    AddObject(std::move(object));
    return viewId;
}

int32_t RelayClient::Instantiate(const std::string &templateName, wire::Vec3 position, wire::Quat rotation,
                                 uint8_t group, wire::Value::Array data) {
    return Create(templateName, position, rotation, group, std::move(data), false);
}

int32_t RelayClient::InstantiateRoomObject(const std::string &templateName, wire::Vec3 position, wire::Quat rotation,
                                           uint8_t group, wire::Value::Array data) {
    return Create(templateName, position, rotation, group, std::move(data), true);
}

void RelayClient::AddObject(NetObject object) {
    int32_t viewId = object.viewId;
    object.isMine = (object.ownerActor != wire::roomActor ? object.ownerActor == localActor : IsMasterClient());
    // For a known id the object is replaced, and its old hooks stay in place until the handler
    // returns new ones.
    auto &bound = objects[viewId];
    bound.object = std::move(object);
    auto handler = handlers.find(bound.object.templateName);
    if (handler == handlers.end()) {
        Log::Warning("Relay: no instantiate handler for " + bound.object.templateName);
        return;
    }
    NetObject copy = bound.object;
    // The handler gets a copy, so it may destroy the view. For a new view the hooks are still
    // empty during this call, so a remote call it makes on that view does not run locally.
    ViewHooks hooks = handler->second(copy);
    auto it = objects.find(viewId); // the handler may have destroyed it again
    if (it != objects.end())
        it->second.hooks = std::move(hooks);
}

void RelayClient::RemoveObject(int32_t viewId) {
    auto it = objects.find(viewId);
    if (it == objects.end())
        return;
    // Moved out and erased before the callbacks, so one that destroys the same view again finds
    // nothing, and FindView already returns null.
    Bound bound = std::move(it->second);
    objects.erase(it);
    if (bound.hooks.onDestroyed && bound.hooks.guard.Alive())
        bound.hooks.onDestroyed();
    Notify([&](RelayListener &l) { l.OnObjectDestroyed(bound.object); });
}

// To be called after a change of owner or master, as isMine is stored and not worked out on
// reading. When actor 2 becomes master, room objects turn to mine on its client and cease to be on
// the old master's.
void RelayClient::RefreshMine() {
    for (auto &[id, bound] : objects) {
        const NetObject &o = bound.object;
        bound.object.isMine = o.ownerActor != wire::roomActor ? o.ownerActor == localActor : IsMasterClient();
    }
}

bool RelayClient::Destroy(int32_t viewId) {
    if (!RequireRoom("Destroy") || !IsMine(viewId)) {
        Log::Warning("Relay: Destroy of view " + std::to_string(viewId) + " that this client does not control");
        return false;
    }
    // The object is removed here without waiting for the server; a later ObjectDestroyed for the
    // same id finds no entry and does nothing.
    Send(wire::Destroy{viewId});
    RemoveObject(viewId);
    return true;
}

const NetObject *RelayClient::FindView(int32_t viewId) const {
    auto it = objects.find(viewId);
    return it == objects.end() ? nullptr : &it->second.object;
}

bool RelayClient::IsMine(int32_t viewId) const {
    const NetObject *object = FindView(viewId);
    return object && object->isMine;
}

bool RelayClient::TransferOwnership(int32_t viewId, int32_t newOwner) {
    // The order of the tests matters, since room may be read only after RequireRoom has passed.
    // The new owner must be in the room, or be the room itself, which gives control to the master.
    if (!RequireRoom("TransferOwnership") || !IsMine(viewId) ||
        (newOwner != wire::roomActor && !room->players.contains(newOwner))) {
        Log::Warning("Relay: TransferOwnership of view " + std::to_string(viewId) + " refused");
        return false;
    }
    Send(wire::TransferOwnership{viewId, newOwner});
    auto &bound = objects.at(viewId);
    int32_t previous = bound.object.ownerActor;
    bound.object.ownerActor = newOwner;
    bound.object.ownershipTransferred = true;
    RefreshMine();
    // Copied before the callbacks, because one that destroys the view would leave the bound
    // reference dangling.
    ViewHooks hooks = bound.hooks;
    NetObject copy = bound.object;
    if (hooks.onOwnerChanged && hooks.guard.Alive())
        hooks.onOwnerChanged(newOwner, previous);
    Notify([&](RelayListener &l) { l.OnOwnershipTransferred(copy, previous); });
    return true;
}

bool RelayClient::BindView(int32_t viewId, ViewHooks hooks) {
    auto it = objects.find(viewId);
    if (it == objects.end())
        return false;
    // Replaces the whole set of hooks, including those an instantiate handler returned.
    it->second.hooks = std::move(hooks);
    return true;
}

// The view must be known here but need not be controlled by this client.
bool RelayClient::Rpc(int32_t viewId, const std::string &method, wire::RpcTarget target, wire::Value::Array args) {
    if (!RequireRoom("Rpc"))
        return false;
    auto it = objects.find(viewId);
    if (it == objects.end()) {
        Log::Warning("Relay: remote call " + method + " on unknown view " + std::to_string(viewId));
        return false;
    }
    ViewHooks hooks = it->second.hooks;
    // The arguments are copied into the message, because the local call below moves them.
    Send(wire::Rpc{viewId, method, static_cast<uint8_t>(target), args});
    // With target All the method also runs here, inside this call and with the local actor as
    // sender; for other targets this call does not run it locally.
    if (target == wire::RpcTarget::All && hooks.onRpc && hooks.guard.Alive())
        hooks.onRpc({viewId, method, std::move(args), localActor});
    return true;
}

bool RelayClient::SendStream(int32_t viewId, wire::Value::Array values) {
    // Only the client in control sends values. Being refused for that reason is not logged.
    if (!RequireRoom("SendStream") || !IsMine(viewId))
        return false;
    Send(wire::Stream{viewId, std::move(values)});
    return true;
}

// ---- listeners ----

void RelayClient::AddListener(RelayListener *listener, LifeGuard guard) {
    // Each registration gets its own id, so a listener added twice is called twice. RemoveListener
    // drops all its entries.
    listeners.push_back({listener, std::move(guard), nextListenerId++});
}

void RelayClient::RemoveListener(RelayListener *listener) {
    std::erase_if(listeners, [listener](const ListenerEntry &e) { return e.listener == listener; });
}

template <class F> void RelayClient::Notify(F &&call) {
    // Entries whose owner has died are removed here, so a listener with a guard need not
    // unregister itself.
    std::erase_if(listeners, [](const ListenerEntry &e) { return !e.guard.Alive(); });
    // Callbacks may add or remove listeners, so the loop walks a copy. One added during the pass
    // is first called for the next event.
    auto snapshot = listeners;
    for (const auto &entry : snapshot) {
        // Compared by id and not by pointer: a listener removed and added again during the pass
        // has a new id, so its old entry no longer counts. Life is tested again too, as an earlier
        // callback may have ended it.
        bool stillThere = std::any_of(listeners.begin(), listeners.end(),
                                      [&entry](const ListenerEntry &e) { return e.id == entry.id; });
        if (stillThere && entry.guard.Alive())
            call(*entry.listener);
    }
}
