#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wire {

// A client's link to a relay: message payloads in and out. Implemented in-process (over a server
// object in the same process), over TCP, and by the offline room. Events may fire on any thread.
class ClientTransport {
public:
    struct Events {
        std::function<void()> opened;
        std::function<void(std::vector<uint8_t> payload)> message;
        std::function<void(const std::string &cause)> failed; // could not open
        std::function<void(const std::string &cause)> closed; // an open link was lost
    };

    virtual ~ClientTransport() = default;
    virtual void Open(Events events) = 0;
    virtual void Send(std::vector<uint8_t> payload) = 0;
    // Ends the link; the server treats it as a leave. Later events may still fire and are ignored.
    virtual void Close() = 0;
};

} // namespace wire
