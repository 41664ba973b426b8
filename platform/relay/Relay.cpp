/*
 * Keeps one shared relay client in a function-local static, built on first use; installing swaps
 * it and hands back the old one.
 */
#include "Relay.h"

namespace {
std::shared_ptr<RelayClient> &Current() {
    static std::shared_ptr<RelayClient> client = std::make_shared<RelayClient>();
    return client;
}
} // namespace

RelayClient &Relay::Client() {
    return *Current();
}

std::shared_ptr<RelayClient> Relay::Install(std::shared_ptr<RelayClient> client) {
    auto previous = Current();
    Current() = client ? std::move(client) : std::make_shared<RelayClient>();
    return previous;
}
