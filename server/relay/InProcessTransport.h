#pragma once
#include <memory>

#include "RelayServer.h"
#include "relay/wire/ClientTransport.h"

// A client's link to a relay server object in the same process: the embedded default and tests.
// Messages to the server are handled during Send; replies arrive through the events at once.
class InProcessTransport : public wire::ClientTransport {
public:
    explicit InProcessTransport(std::shared_ptr<RelayServer> server) : server(std::move(server)) {}
    ~InProcessTransport() override { Close(); }

    void Open(Events events) override;
    void Send(std::vector<uint8_t> payload) override;
    void Close() override;

private:
    class Sink;
    std::shared_ptr<RelayServer> server;
    std::shared_ptr<Sink> sink;
    RelayServer::PeerId peer = 0;
};
