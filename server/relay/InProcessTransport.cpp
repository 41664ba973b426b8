/*
 * Joins a client to a relay server by direct calls: Open connects a sink that passes the server's
 * messages to the client's events, and Send hands bytes straight to the server.
 */
#include "InProcessTransport.h"

#include <mutex>

class InProcessTransport::Sink : public PeerSink {
public:
    explicit Sink(Events events) : events(std::move(events)) {}
    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        std::lock_guard lock(mutex);
        if (events.message)
            events.message(*payload);
    }
    void Close() override {
        std::lock_guard lock(mutex);
        if (events.closed)
            events.closed("closed by the server");
        events = {};
    }
    void Detach() {
        std::lock_guard lock(mutex);
        events = {};
    }

private:
    std::mutex mutex;
    Events events;
};

void InProcessTransport::Open(Events events) {
    // Copied before the move below empties events; it is called only once peer is set, so the
    // handler can already send.
    auto opened = events.opened;
    sink = std::make_shared<Sink>(std::move(events));
    peer = server->Connect(sink);
    if (opened)
        opened();
}

void InProcessTransport::Send(std::vector<uint8_t> payload) {
    if (peer)
        server->Receive(peer, payload.data(), payload.size());
}

void InProcessTransport::Close() {
    if (!peer)
        return;
    // Detaching first keeps the disconnect from raising events on a client that closed the link
    // itself.
    sink->Detach();
    // When the server let the peer go first, it has forgotten it and this changes nothing.
    server->Disconnect(peer);
    peer = 0;
}
