#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "relay/wire/ClientTransport.h"

class TcpIo;

// A client's link to a relay server over TCP: length-prefixed frames, Nagle off.
class TcpTransport : public wire::ClientTransport {
public:
    TcpTransport(std::string host, uint16_t port, std::shared_ptr<TcpIo> io = nullptr);
    ~TcpTransport() override;

    void Open(Events events) override;
    void Send(std::vector<uint8_t> payload) override;
    void Close() override;

private:
    class Link;
    std::string host;
    uint16_t port;
    std::shared_ptr<TcpIo> io;
    std::shared_ptr<Link> link;
};
