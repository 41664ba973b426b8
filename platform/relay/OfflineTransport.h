#pragma once
#include <functional>

#include "relay/wire/ClientTransport.h"
#include "relay/wire/Protocol.h"

// The relay of offline mode: one local room whose only player is the local one, its master.
// It answers what needs an answer (connect, rooms, counters, view ids, time on the local clock)
// and swallows the rest, as nobody else would receive it.
class OfflineTransport : public wire::ClientTransport {
public:
    explicit OfflineTransport(std::function<double()> clock) : clock(std::move(clock)) {}

    void Open(Events events) override;
    void Send(std::vector<uint8_t> payload) override;
    void Close() override { events = {}; }

private:
    void Reply(const wire::Message &message);
    void Enter(wire::Joined joined, std::string nickName, wire::PropertyMap playerProperties);

    std::function<double()> clock;
    Events events;
    wire::PropertyMap roomProperties;
    std::map<int32_t, wire::PropertyMap> playerProperties;
    int32_t nextViewBlock = 1;
};
