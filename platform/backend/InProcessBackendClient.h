#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "backend/BackendClient.h"

class BackendService;

// The embedded transport: requests go straight to a BackendService in this process, on the calling thread,
// and their callbacks wait for the next dispatch of MainThreadQueue, so a headless run stays repeatable.
// Tests can add latency and script failures.
class InProcessBackendClient : public BackendClient {
public:
    explicit InProcessBackendClient(std::shared_ptr<BackendService> service);

    BackendService &Service() { return *service; }

    // Callbacks run this many seconds of game time after the request.
    void SetLatency(double seconds);
    // The next request of `operation` (of any operation when empty) fails with this error, unseen by the service.
    void FailNext(const std::string &operation, int code, const std::string &message);
    // The next request of `operation` (any when empty) is never answered, as a lost reply.
    void DropNext(const std::string &operation);

protected:
    void Transmit(std::string_view operation, const std::string &ticket, std::string body, Reply reply) override;
    double CallbackDelay() const override;

private:
    struct Script {
        std::string operation;
        bool drop = false;
        int code = 0;
        std::string message;
    };
    std::shared_ptr<BackendService> service;
    mutable std::mutex mutex;
    double latency = 0.0;
    std::deque<Script> scripts;
};
