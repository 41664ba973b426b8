#pragma once
#include <cstdint>
#include <memory>
#include <string>

class RelayServer;

// Serves a relay over TCP: one connection per client, length-prefixed frames. A framing error
// (zero or oversized length) drops that connection; a dropped connection leaves its room.
class RelayTcpServer {
public:
    explicit RelayTcpServer(std::shared_ptr<RelayServer> relay, int threads = 2);
    ~RelayTcpServer();
    RelayTcpServer(const RelayTcpServer &) = delete;
    RelayTcpServer &operator=(const RelayTcpServer &) = delete;

    // Port 0 lets the system choose; Port() tells which. False (logged) when it cannot listen.
    bool Start(const std::string &host, uint16_t port);
    uint16_t Port() const;
    // Closes every connection and waits for the network threads.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
