#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NetObject.h"
#include "RelayListener.h"
#include "RoomState.h"
#include "engine/LifeGuard.h"
#include "relay/wire/ClientTransport.h"
#include "relay/wire/Protocol.h"

// The game's client of the multiplayer relay. Game thread only. What the relay sends is queued and
// applied at the frame's dispatch point (MainThreadQueue); what this client does itself takes
// effect at once in its own copy: property writes with their change notification, remote calls
// to all on the sender, created and destroyed objects with their handlers.
class RelayClient {
public:
    using Clock = std::function<double()>;
    using TransportFactory = std::function<std::unique_ptr<wire::ClientTransport>()>;
    using LevelLoader = std::function<void(const std::string &scene)>;
    using TicketProvider = std::function<std::string()>;

    // Reserved room property naming the scene the first player loaded.
    static constexpr const char *sceneKey = "#scene";
    static constexpr const char *teamKey = "team";
    static constexpr const char *scoreKey = "score";

    // clock: local monotonic seconds (a virtual clock in headless runs); by default steady time from 1 s.
    explicit RelayClient(Clock clock = {});
    ~RelayClient();
    RelayClient(const RelayClient &) = delete;
    RelayClient &operator=(const RelayClient &) = delete;

    // Connection.
    void SetTransportFactory(TransportFactory factory);
    // The backend session ticket that each connection presents, so the relay knows whose account a member is;
    // asked anew on every connect. Without a provider the client connects anonymously.
    void SetTicketProvider(TicketProvider provider) { ticketProvider = std::move(provider); }
    bool Connect(const std::string &gameVersion);
    // Leaves the room at once (OnLeftRoom before returning), then closes the link.
    void Disconnect();
    bool IsConnected() const;
    bool IsConnectedOrConnecting() const;
    bool InRoom() const { return room.has_value(); }
    // Switching on raises OnConnectedToMaster; the room, time, calls and objects are then local.
    void SetOfflineMode(bool offline);
    bool OfflineMode() const { return offlineMode; }
    const std::string &RegionCode() const { return region; }
    void SetNickName(std::string name) { nickName = std::move(name); }
    const std::string &NickName() const { return nickName; }

    // Rooms.
    bool JoinRandomRoom(const wire::PropertyMap &expectedProperties, uint8_t expectedMaxPlayers);
    bool CreateRoom(const std::string &name, const RoomOptions &options);
    bool LeaveRoom();
    const RoomState *CurrentRoom() const { return room ? &*room : nullptr; }
    const PlayerState *LocalPlayer() const;
    const PlayerState *FindPlayer(int32_t actor) const;
    // The room's players in ascending actor number, the local one included.
    std::vector<const PlayerState *> PlayerList() const;
    bool IsMasterClient() const;
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetRoomMaxPlayers(uint8_t maxPlayers);

    // Scenes. With automatic sync the first player's LoadLevel names the scene for the room and
    // joiners load it. Loading pauses what the relay sends until the engine calls
    // SetMessageQueueRunning(true) once the new scene's objects exist.
    void SetAutomaticallySyncScene(bool sync) { automaticallySyncScene = sync; }
    bool AutomaticallySyncScene() const { return automaticallySyncScene; }
    void SetLevelLoader(LevelLoader loader) { levelLoader = std::move(loader); }
    void LoadLevel(const std::string &scene);
    void SetMessageQueueRunning(bool running);
    bool MessageQueueRunning() const { return messageQueueRunning; }

    // Properties. A null value removes the key; a key keeps its type (a write of another type is
    // refused here and by the server). Player properties set outside a room travel with the join.
    bool SetRoomProperties(const wire::PropertyMap &changes);
    bool SetPlayerProperties(int32_t actor, const wire::PropertyMap &changes);
    bool SetLocalPlayerProperties(const wire::PropertyMap &changes);
    const wire::PropertyMap &LocalPlayerProperties() const;
    // Adds to an int32 counter on the server, so concurrent adds are never lost; the new value
    // reaches everyone, this client too.
    bool AddRoomInt(const std::string &key, int32_t delta);
    bool AddPlayerInt(int32_t actor, const std::string &key, int32_t delta);

    // Teams (byte: none 0, red 1, blue 2) and scores, as the local player's properties.
    bool SetTeam(uint8_t team);
    uint8_t GetTeam(int32_t actor) const;
    std::vector<const PlayerState *> PlayersOfTeam(uint8_t team) const;
    bool SetScore(int32_t score);
    bool AddScore(int32_t delta);
    int32_t GetScore(int32_t actor) const;

    // Networked objects. Instantiate returns the new view id, or 0 when refused.
    void SetInstantiateHandler(const std::string &templateName, InstantiateHandler handler);
    int32_t Instantiate(const std::string &templateName, wire::Vec3 position, wire::Quat rotation, uint8_t group = 0,
                        wire::Value::Array data = {});
    // Owned by the room and driven by the master client; the master only.
    int32_t InstantiateRoomObject(const std::string &templateName, wire::Vec3 position, wire::Quat rotation,
                                  uint8_t group = 0, wire::Value::Array data = {});
    bool Destroy(int32_t viewId);
    const NetObject *FindView(int32_t viewId) const;
    bool IsMine(int32_t viewId) const;
    bool TransferOwnership(int32_t viewId, int32_t newOwner);
    // Rebinds an object to new hooks (e.g. after the engine rebuilt its scene object).
    bool BindView(int32_t viewId, ViewHooks hooks);
    // A call to All runs on this client at once, then on the others in this client's send order.
    bool Rpc(int32_t viewId, const std::string &method, wire::RpcTarget target, wire::Value::Array args = {});
    // The controller's latest state of the object, for the others.
    bool SendStream(int32_t viewId, wire::Value::Array values);

    // The relay's shared time in seconds; 0 until the first sync.
    double ServerTime() const;
    void SyncServerTime();
    int32_t LocalActor() const { return localActor; }

    // Notifications. The listener is skipped once its guard dies.
    void AddListener(RelayListener *listener, LifeGuard guard = {});
    void RemoveListener(RelayListener *listener);

private:
    enum class State { Disconnected, Connecting, Connected, Joining, Joined, Leaving };
    enum class EventKind { Opened, Message, Failed, Closed };
    struct Event {
        uint64_t generation;
        EventKind kind;
        std::vector<uint8_t> payload;
        std::string cause;
        double arrivedAt;
    };
    // Shared with transport threads, which may outlive this client.
    struct Inbox {
        std::mutex mutex;
        std::deque<Event> events;
        bool drainPosted = false;
        std::weak_ptr<int> owner;
        std::function<void()> drain;
    };
    struct Bound {
        NetObject object;
        ViewHooks hooks;
    };
    struct ListenerEntry {
        RelayListener *listener;
        LifeGuard guard;
        uint64_t id;
    };

    static void Push(const std::shared_ptr<Inbox> &inbox, Event event);
    // With the inbox locked: makes sure a drain is queued on the game thread.
    static void PostDrain(const std::shared_ptr<Inbox> &inbox);
    void Drain();
    void Apply(const Event &event);
    void Apply(const wire::Message &message, double arrivedAt);
    void OnMessage(const wire::Welcome &m, double arrivedAt);
    void OnMessage(const wire::Error &m, double arrivedAt);
    void OnMessage(const wire::Joined &m, double arrivedAt);
    void OnMessage(const wire::Left &m, double arrivedAt);
    void OnMessage(const wire::PlayerEntered &m, double arrivedAt);
    void OnMessage(const wire::PlayerLeft &m, double arrivedAt);
    void OnMessage(const wire::MasterChanged &m, double arrivedAt);
    void OnMessage(const wire::PropertiesChanged &m, double arrivedAt);
    void OnMessage(const wire::RoomFlags &m, double arrivedAt);
    void OnMessage(const wire::RpcEvent &m, double arrivedAt);
    void OnMessage(const wire::ObjectCreated &m, double arrivedAt);
    void OnMessage(const wire::ObjectDestroyed &m, double arrivedAt);
    void OnMessage(const wire::OwnerChanged &m, double arrivedAt);
    void OnMessage(const wire::StreamEvent &m, double arrivedAt);
    void OnMessage(const wire::TimeReply &m, double arrivedAt);
    void OnMessage(const wire::ViewBlock &m, double arrivedAt);
    template <class T> void OnMessage(const T &m, double arrivedAt);

    bool Open(std::unique_ptr<wire::ClientTransport> link);
    void Send(const wire::Message &message);
    void CloseLink();
    bool RequireRoom(const char *what) const;
    bool CheckTypes(const wire::PropertyMap &current, const wire::PropertyMap &changes, const char *what) const;
    static void Merge(wire::PropertyMap &target, const wire::PropertyMap &changes);
    void SyncTime(double sentAt, double serverTime, double arrivedAt);
    int32_t TakeViewId();
    int32_t Create(const std::string &templateName, wire::Vec3 position, wire::Quat rotation, uint8_t group,
                   wire::Value::Array data, bool roomObject);
    void AddObject(NetObject object);
    void RemoveObject(int32_t viewId);
    void RefreshMine();
    // Forgets the room and its objects (their destroy hooks run), as after leaving.
    void ClearRoom();
    void SendRoomFlags();
    void LoadSyncedScene();
    template <class F> void Notify(F &&call);

    Clock clock;
    TransportFactory transportFactory;
    TicketProvider ticketProvider;
    std::unique_ptr<wire::ClientTransport> link;
    std::shared_ptr<Inbox> inbox;
    std::shared_ptr<int> aliveToken;
    uint64_t generation = 0;
    State state = State::Disconnected;
    bool offlineMode = false;
    std::string gameVersion;
    std::string region;
    std::string nickName;
    bool automaticallySyncScene = false;
    bool messageQueueRunning = true;
    LevelLoader levelLoader;
    std::string loadedScene;

    std::optional<RoomState> room;
    int32_t localActor = 0;
    wire::PropertyMap pendingLocalProperties;
    std::map<int32_t, Bound> objects;
    std::map<std::string, InstantiateHandler> handlers;
    std::deque<std::pair<int32_t, int32_t>> freeViewIds; // [next, end) ranges
    bool viewBlockRequested = false;

    bool timeSynced = false;
    double serverTimeAtSync = 0;
    double localTimeAtSync = 0;

    std::vector<ListenerEntry> listeners;
    uint64_t nextListenerId = 1;
};
