/*
 * Answers each request during the Transmit call itself, either from the first queued script that
 * fits the operation or, when none fits, from the service, with one mutex guarding the scripts and
 * the latency.
 */
#include "InProcessBackendClient.h"

#include "server/backend/BackendService.h"

InProcessBackendClient::InProcessBackendClient(std::shared_ptr<BackendService> service) : service(std::move(service)) {}

void InProcessBackendClient::SetLatency(double seconds) {
    std::lock_guard lock(mutex);
    latency = seconds;
}

double InProcessBackendClient::CallbackDelay() const {
    std::lock_guard lock(mutex);
    return latency;
}

void InProcessBackendClient::FailNext(const std::string &operation, int code, const std::string &message) {
    std::lock_guard lock(mutex);
    scripts.push_back({operation, false, code, message});
}

void InProcessBackendClient::DropNext(const std::string &operation) {
    std::lock_guard lock(mutex);
    scripts.push_back({operation, true, 0, {}});
}

void InProcessBackendClient::Transmit(std::string_view operation, const std::string &ticket, std::string body,
                                      Reply reply) {
    {
        std::lock_guard lock(mutex);
        for (auto script = scripts.begin(); script != scripts.end(); ++script) {
            // Scripts are tried in the order they were added. With a failure for "A" and then a
            // drop for any operation, a request "B" skips the first and uses up the second, while
            // "A" stays waiting.
            if (!script->operation.empty() && script->operation != operation)
                continue;
            // Copied first, because erase invalidates the iterator.
            Script taken = *script;
            scripts.erase(script);
            if (!taken.drop)
                reply(ErrorReply(taken.code, taken.message));
            return;
        }
    }
    reply(service->Handle(operation, ticket, body));
}
