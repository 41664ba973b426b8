#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "relay/RelayClient.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RelayTcpServer.h"

enum class Link { InProcess, Tcp };

// Writes what a client is told as "name:event" lines into one shared, ordered log.
class Recorder : public RelayListener {
public:
    Recorder(std::string name, std::vector<std::string> &log) : name(std::move(name)), log(log) {}
    void OnConnectedToMaster() override { Add("connected"); }
    void OnFailedToConnectToRelay(const std::string &) override { Add("connect failed"); }
    void OnConnectionFail(const std::string &) override { Add("connection lost"); }
    void OnDisconnectedFromRelay() override { Add("disconnected"); }
    void OnRandomJoinFailed(int code, const std::string &) override { Add("random failed " + std::to_string(code)); }
    void OnCreateRoomFailed(int code, const std::string &) override { Add("create failed " + std::to_string(code)); }
    void OnJoinedRoom() override { Add("joined"); }
    void OnLeftRoom() override { Add("left"); }
    void OnRoomPlayerJoined(const PlayerState &p) override { Add("entered " + std::to_string(p.actorNumber)); }
    void OnRoomPlayerLeft(const PlayerState &p) override { Add("player left " + std::to_string(p.actorNumber)); }
    void OnRoomPropertiesChanged(const wire::PropertyMap &c) override { Add("room " + wire::ToString(c)); }
    void OnPlayerPropertiesChanged(const PlayerState &p, const wire::PropertyMap &c) override {
        Add("player " + std::to_string(p.actorNumber) + " " + wire::ToString(c));
    }
    void OnMasterClientSwitched(const PlayerState &p) override { Add("master " + std::to_string(p.actorNumber)); }
    void OnObjectDestroyed(const NetObject &o) override { Add("destroyed " + o.templateName); }

private:
    void Add(const std::string &event) { log.push_back(name + ":" + event); }
    std::string name;
    std::vector<std::string> &log;
};

// A relay server on a virtual clock and clients of it over one kind of link. Everything the
// clients are told is applied by pumping the main-thread queue, as the frame loop would.
class RelayHarness {
public:
    static constexpr const char *version = "1.0";

    explicit RelayHarness(Link link = Link::InProcess);
    ~RelayHarness();

    RelayClient &AddClient(const std::string &name);
    RelayClient &Client(size_t index) { return *clients.at(index).client; }
    // Connects the client and waits for the master server.
    bool Connect(RelayClient &client, const std::string &gameVersion = version);
    bool CreateRoom(RelayClient &client, const RoomOptions &options = {}, const std::string &name = "");
    bool JoinRandom(RelayClient &client, const wire::PropertyMap &expected = {}, uint8_t maxPlayers = 0);
    // Pumps until the condition holds; false when it never does within the bound.
    bool WaitFor(const std::function<bool()> &condition);
    // Lets all traffic in flight arrive (bounded).
    void Settle();
    // Lines of the shared log that start with the client name.
    std::vector<std::string> LogOf(const std::string &name) const;
    std::vector<std::string> ServerLog() const;

    std::shared_ptr<RelayServer> server;
    std::unique_ptr<RelayTcpServer> tcp;
    std::atomic<double> now{100.0};
    std::vector<std::string> log;

private:
    struct Entry {
        std::unique_ptr<RelayClient> client;
        std::unique_ptr<Recorder> recorder;
    };
    Link link;
    std::vector<Entry> clients;
    mutable std::mutex serverLogMutex;
    std::vector<std::string> serverLog;
};
