/*
 * Carries relay payloads over one TCP connection: resolve, connect, then a read loop feeding a
 * FrameDecoder and a write loop draining a queue of framed payloads. The outer object only
 * forwards to a shared Link, which pending asio handlers keep alive, so the transport can go away
 * before its socket work has wound down. The socket, decoder and open flag belong to the strand;
 * the send queue and the event handlers cross threads, each behind its own mutex.
 */
#include "TcpTransport.h"

#include <deque>
#include <mutex>

#include "TcpIo.h"
#include "relay/wire/FrameDecoder.h"
#include "relay/wire/Protocol.h"

// Lives while asio operations are pending; all socket work runs on its strand.
class TcpTransport::Link : public std::enable_shared_from_this<Link> {
public:
    Link(asio::io_context &context, Events events)
        : strand(asio::make_strand(context)), socket(strand), resolver(strand), events(std::move(events)) {}

    void Start(const std::string &host, uint16_t port) {
        auto self = shared_from_this();
        resolver.async_resolve(host, std::to_string(port), [self](asio::error_code ec, auto endpoints) {
            if (ec)
                return self->Fail(ec.message());
            asio::async_connect(self->socket, endpoints, [self](asio::error_code ec, const auto &) {
                if (ec)
                    return self->Fail(ec.message());
                asio::error_code ignored;
                self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                self->open = true;
                self->Emit([](Events &e) {
                    if (e.opened)
                        e.opened();
                });
                // Reading starts only after opened was raised, so no message can precede it; Flush
                // then sends what was queued while connecting.
                self->Read();
                self->Flush();
            });
        });
    }

    void Send(std::vector<uint8_t> payload) {
        std::lock_guard lock(mutex);
        queue.push_back(wire::Protocol::Frame(payload));
        // Whoever holds writing picks this frame up: the connect handler, a posted Flush or the
        // write in progress.
        if (writing)
            return;
        writing = true;
        asio::post(strand, [self = shared_from_this()] { self->Flush(); });
    }

    void Close() {
        {
            // Cleared before the socket closes, so operations aborted by that reach Fail and find
            // no handler to call. A handler must not call Close() itself, since Emit holds this
            // mutex while it runs.
            std::lock_guard lock(eventsMutex);
            events = {};
        }
        asio::post(strand, [self = shared_from_this()] {
            asio::error_code ignored;
            self->socket.close(ignored);
            self->resolver.cancel();
        });
    }

private:
    template <class F> void Emit(F &&f) {
        std::lock_guard lock(eventsMutex);
        f(events);
    }

    void Fail(const std::string &cause) {
        // A refused connect raises failed, while a reset after connecting raises closed.
        bool wasOpen = open;
        open = false;
        asio::error_code ignored;
        socket.close(ignored);
        Emit([&](Events &e) {
            auto &handler = wasOpen ? e.closed : e.failed;
            if (handler)
                handler(cause);
            // Keeps the final event single: if a read and a write both fail, the second Fail finds
            // no handlers.
            e = {};
        });
    }

    void Read() {
        socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](asio::error_code ec, size_t n) {
            if (ec)
                return self->Fail(ec == asio::error::eof ? "closed by the server" : ec.message());
            self->decoder.Append(self->buffer.data(), n);
            while (auto payload = self->decoder.Next())
                self->Emit([&](Events &e) {
                    if (e.message)
                        e.message(std::move(*payload));
                });
            if (self->decoder.Failed())
                return self->Fail(self->decoder.Error());
            self->Read();
        });
    }

    void Flush() {
        if (!open)
            return;
        {
            std::lock_guard lock(mutex);
            // Tested under the same lock as the push in Send, so a frame added just afterwards
            // sees writing false and posts a new Flush.
            if (queue.empty()) {
                writing = false;
                return;
            }
            out.clear();
            for (auto &frame : queue)
                out.insert(out.end(), frame.begin(), frame.end());
            queue.clear();
        }
        // The buffer out must stay unchanged until this write completes; writing stays true
        // meanwhile, so Send starts no second Flush.
        asio::async_write(socket, asio::buffer(out), [self = shared_from_this()](asio::error_code ec, size_t) {
            if (ec)
                return self->Fail(ec.message());
            self->Flush();
        });
    }

    // Declared before the socket and resolver, which are constructed from it.
    asio::strand<asio::io_context::executor_type> strand;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    std::mutex mutex; // the send queue
    std::mutex eventsMutex;
    Events events;
    std::deque<std::vector<uint8_t>> queue;
    std::vector<uint8_t> out;
    bool writing = true; // until connected: Flush runs once the socket is open
    bool open = false;
    std::array<uint8_t, 65536> buffer{};
    wire::FrameDecoder decoder;
};

TcpTransport::TcpTransport(std::string host, uint16_t port, std::shared_ptr<TcpIo> io)
    : host(std::move(host)), port(port), io(io ? std::move(io) : TcpIo::Shared()) {}

TcpTransport::~TcpTransport() {
    Close();
}

void TcpTransport::Open(Events events) {
    link = std::make_shared<Link>(io->Context(), std::move(events));
    link->Start(host, port);
}

void TcpTransport::Send(std::vector<uint8_t> payload) {
    if (link)
        link->Send(std::move(payload));
}

void TcpTransport::Close() {
    if (link)
        link->Close();
    link.reset();
}
