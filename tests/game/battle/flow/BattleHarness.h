#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend/InProcessBackendClient.h"
#include "engine/Engine.h"
#include "engine/EngineContext.h"
#include "relay/RelayClient.h"
#include "server/backend/BackendService.h"
#include "server/relay/RelayServer.h"

class TankController;

// Remembers every room property change one client is told of, in order.
class RoomLog : public RelayListener {
public:
    void OnRoomPropertiesChanged(const wire::PropertyMap &changes) override {
        for (const auto &[key, value] : changes)
            entries.push_back({key, value});
    }
    std::vector<int> Ints(const std::string &key) const;
    int Count(const std::string &key) const;
    std::vector<std::pair<std::string, wire::Value>> entries;
};

// One game client headless on the virtual clock: the engine, an in-process relay server and backend, the
// battle scenes and templates, a logged-in player with an equipped gun, and the shared profile.
class BattleHarness {
public:
    BattleHarness();
    ~BattleHarness();

    // Connects, creates a room of the mode and opens the map, as the first player of the room.
    void EnterBattle(const std::string &mode, const std::string &map, uint8_t size);
    bool RunUntil(const std::function<bool()> &condition, float maxSeconds);
    void RunFor(float seconds) { Engine::RunFor(seconds); }
    // Server-side checks.
    int ServerDurability();
    std::string ServerUserData(const std::string &key);

    std::unique_ptr<EngineContext> engine;
    std::shared_ptr<RelayServer> relayServer;
    std::shared_ptr<RelayClient> relay;
    std::shared_ptr<RelayClient> previousRelay;
    std::shared_ptr<BackendService> backend;
    std::shared_ptr<InProcessBackendClient> backendClient;
    std::string gunId;
    RoomLog roomLog;

private:
    std::string storePath;
};

// A finger's swipe across the screen through the engine's input, between two points in pixels (origin
// bottom left). False, and no swipe, when a screen element would take the touch where it starts.
bool Swipe(Vector2 from, Vector2 to);

// The tanks of the battle on this client.
TankController *LocalTank();
TankController *Bot(size_t index);
