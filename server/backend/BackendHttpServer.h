#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class BackendService;

// The limits of the HTTP front, each per connection unless said otherwise. A connection past one is
// answered with an error (when it can still be answered) and closed; the others go on.
struct BackendHttpOptions {
    // Connections open at once, over all clients; one more is closed as soon as it is accepted.
    size_t maxConnections = 8192;
    size_t maxHeaderBytes = 16 * 1024;
    // One request's body, whether it comes with a length or in chunks.
    size_t maxBodyBytes = 256 * 1024;
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{60000};
    // From a request's first byte to the end of its header, and from there to the end of its body: a
    // client that trickles its request is cut off, however steadily it sends.
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{10000};
    // For an answer to be taken by the client.
    std::chrono::milliseconds writeTimeout{10000};
    // Threads that serve the connections (0: half the cores, from 2 to 8). An open connection holds none of
    // them while it waits, so idle or slow clients never keep others waiting.
    unsigned threads = 0;
};

// Serves a BackendService over HTTP/1.1+JSON (BackendProtocol.h) on its own threads.
class BackendHttpServer {
public:
    explicit BackendHttpServer(BackendService &service, BackendHttpOptions options = {});
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer &) = delete;
    BackendHttpServer &operator=(const BackendHttpServer &) = delete;

    // Binds and starts serving; port 0 lets the system choose. False (logged) when the address is unusable.
    bool Start(const std::string &host, int port);
    // The bound port, 0 when not serving.
    int Port() const;
    // Connections open now.
    size_t OpenConnections() const;
    void Stop();

    static constexpr size_t MaxRequestBytes = BackendHttpOptions{}.maxBodyBytes;

    struct Core;

private:
    BackendService &service;
    BackendHttpOptions options;
    std::unique_ptr<Core> core;
};
