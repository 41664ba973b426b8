#pragma once
// A relay client on a plain loopback socket, for the relay's tests and benchmarks: traffic no client library
// would send, and no library between the load and the server. Every read has a deadline.
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "relay/wire/FrameDecoder.h"
#include "relay/wire/Protocol.h"

// A connected socket with Nagle off (and the receive buffer given, when above 0), or -1.
inline int ConnectLoopback(uint16_t port, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

inline bool WriteAll(int fd, const uint8_t *data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// This process's resident memory.
inline size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class LoopbackPeer {
public:
    explicit LoopbackPeer(uint16_t port, int receiveBuffer = 0) : fd(ConnectLoopback(port, receiveBuffer)) {}
    ~LoopbackPeer() {
        if (fd >= 0)
            ::close(fd);
    }
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    bool Ok() const { return fd >= 0; }
    bool Raw(const std::vector<uint8_t> &bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }
    bool Send(const wire::Message &m) { return Raw(wire::Protocol::Frame(wire::Protocol::Encode(m))); }
    // The next message within the deadline; nothing on a timeout or a closed connection.
    std::optional<wire::Message> Receive(double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (auto payload = decoder.Next()) {
                std::string error;
                return wire::Protocol::Decode(*payload, error);
            }
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            timeval timeout{static_cast<time_t>(left.count() / 1000000),
                            static_cast<suseconds_t>(left.count() % 1000000)};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            uint8_t buffer[8192];
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return std::nullopt;
            decoder.Append(buffer, static_cast<size_t>(n));
        }
    }
    // The next message of type T within the deadline, skipping others.
    template <class T> std::optional<T> Expect(double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            auto m = Receive(left);
            if (!m)
                return std::nullopt;
            if (auto *t = std::get_if<T>(&*m))
                return *t;
        }
    }

    const int fd;

private:
    wire::FrameDecoder decoder;
};
