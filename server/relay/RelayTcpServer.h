#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class RelayServer;

// Serves a relay over TCP: one connection per client, length-prefixed frames. A framing error (zero length,
// or longer than the relay's message limit) drops that connection; a dropped connection leaves its room.
//
// Each connection has a 1 KiB read buffer, and reads what does not fit into its network thread's buffer, so an
// idle one holds little; what the relay sends it during one pass over the bytes read from another connection goes out
// in one write; its queue of unsent bytes is capped, and a member that falls that far behind is disconnected.
class RelayTcpServer {
public:
    struct Options {
        int threads = 2;
        // Open connections at most; one more is accepted and closed at once.
        size_t maxConnections = 10000;
        // Unsent bytes a connection may have queued before it is dropped as too slow a reader.
        size_t maxQueuedBytes = 256 * 1024;
        // After a failed accept (out of descriptors, for one) the listener waits this long and goes on.
        double acceptRetrySeconds = 0.1;
        // Bytes read from one connection before the others get their turn.
        size_t maxReadPerPass = 64 * 1024;
    };

    RelayTcpServer(std::shared_ptr<RelayServer> relay, Options options);
    explicit RelayTcpServer(std::shared_ptr<RelayServer> relay, int threads = 2);
    ~RelayTcpServer();
    RelayTcpServer(const RelayTcpServer &) = delete;
    RelayTcpServer &operator=(const RelayTcpServer &) = delete;

    // Port 0 lets the system choose; Port() tells which. False (logged) when it cannot listen.
    bool Start(const std::string &host, uint16_t port);
    uint16_t Port() const;
    // Closes every connection and waits for the network threads.
    void Stop();
    size_t ConnectionCount() const;

private:
    class Impl;
    std::shared_ptr<Impl> impl;
};
