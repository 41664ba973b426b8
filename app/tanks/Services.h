#pragma once
#include <memory>
#include <string>

class BackendService;
class RelayServer;

// The game's backend and relay: inside this process by default, or a running tanks-server.
class Services {
public:
    // Backend and relay in this process; the store is a SQLite file in dataDir.
    static bool StartEmbedded(const std::string &dataDir);
    // A tanks-server at host: the backend on port, the relay on port + 1. The relay link's clock runs
    // timeScale times as fast as real time, as the server's must.
    static bool ConnectTo(const std::string &host, int port, double timeScale = 1.0);
    static void Stop();

private:
    static inline std::shared_ptr<BackendService> backend;
    static inline std::shared_ptr<RelayServer> relay;
};
