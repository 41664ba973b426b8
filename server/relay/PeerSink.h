#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Where the relay server puts the messages for one connection. Send is called with the server's
// lock held, in the order the peer must receive them, so it must only queue, never block or call back.
class PeerSink {
public:
    virtual ~PeerSink() = default;
    // One encoded message payload (no length prefix); shared because one fan-out reaches many peers.
    virtual void Send(std::shared_ptr<const std::vector<uint8_t>> payload) = 0;
};
