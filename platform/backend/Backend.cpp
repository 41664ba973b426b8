/*
 * Holds the shared client, which is never null: setting nullptr installs one that answers every
 * request with an error.
 */
#include "Backend.h"

namespace {
class UnconfiguredBackendClient final : public BackendClient {
protected:
    void Transmit(std::string_view, const std::string &, std::string, Reply reply) override {
        // Uses the ordinary error format, so Request handles it like any other failed reply.
        reply(ErrorReply(BackendProtocol::ServiceUnavailable, "no backend is configured"));
    }
};

std::shared_ptr<BackendClient> &Active() {
    static std::shared_ptr<BackendClient> client = std::make_shared<UnconfiguredBackendClient>();
    return client;
}
} // namespace

// Do not keep the reference across a SetClient, which may destroy the client behind it.
BackendClient &Backend::Client() {
    return *Active();
}

void Backend::SetClient(std::shared_ptr<BackendClient> client) {
    Active() = client ? std::move(client) : std::make_shared<UnconfiguredBackendClient>();
}
