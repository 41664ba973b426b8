#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "backend/BackendClient.h"

// The network transport: HTTP+JSON to a backend server (BackendHttpServer). Requests go out one at a time,
// in order, on the client's own thread over one kept-alive connection.
class HttpBackendClient : public BackendClient {
public:
    HttpBackendClient(std::string host, int port);
    // Requests still queued or in flight get no callback.
    ~HttpBackendClient() override;

    static constexpr int ConnectTimeoutSeconds = 5;
    static constexpr int ReadTimeoutSeconds = 10;

protected:
    void Transmit(std::string_view operation, const std::string &ticket, std::string body, Reply reply) override;

private:
    struct Job {
        std::string operation;
        std::string ticket;
        std::string body;
        Reply reply;
    };
    void Run();

    std::string host;
    int port;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;
};
