#pragma once
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}
class BackendService;

// Serves a BackendService over HTTP+JSON (BackendProtocol.h) on its own threads.
class BackendHttpServer {
public:
    explicit BackendHttpServer(BackendService &service);
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer &) = delete;
    BackendHttpServer &operator=(const BackendHttpServer &) = delete;

    // Binds and starts serving; port 0 lets the system choose. False (logged) when the address is unusable.
    bool Start(const std::string &host, int port);
    // The bound port, 0 when not serving.
    int Port() const { return port; }
    void Stop();

    static constexpr size_t MaxRequestBytes = 256 * 1024;

private:
    BackendService &service;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};
