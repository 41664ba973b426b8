#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Where the relay server puts the messages for one connection. Send is called with a room's lock
// held, in the order the peer must receive them, so it must only queue, never block or call back.
class PeerSink {
public:
    virtual ~PeerSink() = default;
    // One encoded message payload (no length prefix); shared because one fan-out reaches many peers.
    virtual void Send(std::shared_ptr<const std::vector<uint8_t>> payload) = 0;
    // The server has let the peer go: end the connection once what is queued is sent. The server has already
    // forgotten the peer, so a later Disconnect of it changes nothing. Same rules as Send.
    virtual void Close() = 0;
};
