#include "RelayTcpServer.h"

#include <asio.hpp>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "RelayServer.h"
#include "relay/wire/FrameDecoder.h"

namespace {

class Session : public PeerSink, public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, std::shared_ptr<RelayServer> relay)
        : socket(std::move(socket)), relay(std::move(relay)) {}

    void Start() {
        id = relay->Connect(shared_from_this());
        Read();
    }

    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        std::lock_guard lock(mutex);
        if (closed)
            return;
        queue.push_back(std::move(payload));
        if (writing)
            return;
        writing = true;
        asio::post(socket.get_executor(), [self = shared_from_this()] { self->Flush(); });
    }

    // The server let this peer go: send what is queued, then hang up.
    void Close() override {
        std::lock_guard lock(mutex);
        if (closed || closing)
            return;
        closing = true;
        if (writing)
            return; // the write in flight finishes the queue and then drops
        writing = true;
        asio::post(socket.get_executor(), [self = shared_from_this()] { self->Flush(); });
    }

    // The server is stopping: hang up now.
    void Shutdown() {
        asio::post(socket.get_executor(), [self = shared_from_this()] { self->Drop(); });
    }

private:
    void Read() {
        socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](asio::error_code ec, size_t n) {
            if (ec)
                return self->Drop();
            self->decoder.Append(self->buffer.data(), n);
            while (auto payload = self->decoder.Next())
                self->relay->Receive(self->id, payload->data(), payload->size());
            if (self->decoder.Failed()) {
                self->relay->ReportBadInput("peer " + std::to_string(self->id) + " dropped: " + self->decoder.Error());
                return self->Drop();
            }
            self->Read();
        });
    }

    void Flush() {
        bool hangUp = false;
        {
            std::lock_guard lock(mutex);
            if (closed)
                return;
            if (queue.empty()) {
                writing = false;
                if (!closing)
                    return;
                hangUp = true;
            }
            out.clear();
            for (const auto &payload : queue) {
                uint32_t size = static_cast<uint32_t>(payload->size());
                for (int i = 0; i < 4; ++i)
                    out.push_back(static_cast<uint8_t>(size >> (8 * i)));
                out.insert(out.end(), payload->begin(), payload->end());
            }
            queue.clear();
        }
        if (hangUp)
            return Drop();
        asio::async_write(socket, asio::buffer(out), [self = shared_from_this()](asio::error_code ec, size_t) {
            if (ec)
                return self->Drop();
            self->Flush();
        });
    }

    // Runs on the session's strand; the first call ends the session.
    void Drop() {
        {
            std::lock_guard lock(mutex);
            if (closed)
                return;
            closed = true;
            queue.clear();
        }
        asio::error_code ignored;
        socket.close(ignored);
        relay->Disconnect(id);
    }

    asio::ip::tcp::socket socket;
    std::shared_ptr<RelayServer> relay;
    RelayServer::PeerId id = 0;
    std::mutex mutex;
    std::deque<std::shared_ptr<const std::vector<uint8_t>>> queue;
    std::vector<uint8_t> out;
    bool writing = false;
    bool closing = false;
    bool closed = false;
    std::array<uint8_t, 65536> buffer{};
    wire::FrameDecoder decoder;
};

} // namespace

class RelayTcpServer::Impl {
public:
    Impl(std::shared_ptr<RelayServer> relay, int threads)
        : relay(std::move(relay)), threadCount(threads < 1 ? 1 : threads), acceptor(context) {}

    bool Start(const std::string &host, uint16_t port) {
        asio::error_code ec;
        auto address = asio::ip::make_address(host, ec);
        if (!ec) {
            asio::ip::tcp::endpoint endpoint(address, port);
            acceptor.open(endpoint.protocol(), ec);
            if (!ec)
                acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
            if (!ec)
                acceptor.bind(endpoint, ec);
            if (!ec)
                acceptor.listen(asio::socket_base::max_listen_connections, ec);
        }
        if (ec) {
            relay->ReportBadInput("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
            return false;
        }
        Accept();
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([this] { context.run(); });
        return true;
    }

    uint16_t Port() const {
        asio::error_code ec;
        auto endpoint = acceptor.local_endpoint(ec);
        return ec ? 0 : endpoint.port();
    }

    void Stop() {
        if (threads.empty())
            return;
        asio::post(context, [this] {
            asio::error_code ignored;
            acceptor.close(ignored);
            std::lock_guard lock(mutex);
            for (auto &weak : sessions)
                if (auto session = weak.lock())
                    session->Shutdown();
            sessions.clear();
        });
        work.reset();
        for (auto &t : threads)
            t.join();
        threads.clear();
    }

private:
    void Accept() {
        acceptor.async_accept(asio::make_strand(context), [this](asio::error_code ec, asio::ip::tcp::socket socket) {
            if (ec)
                return; // closed by Stop
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(std::move(socket), relay);
            {
                std::lock_guard lock(mutex);
                std::erase_if(sessions, [](const auto &weak) { return weak.expired(); });
                sessions.push_back(session);
            }
            session->Start();
            Accept();
        });
    }

    std::shared_ptr<RelayServer> relay;
    int threadCount;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(context)};
    asio::ip::tcp::acceptor acceptor;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::vector<std::weak_ptr<Session>> sessions;
};

RelayTcpServer::RelayTcpServer(std::shared_ptr<RelayServer> relay, int threads)
    : impl(std::make_unique<Impl>(std::move(relay), threads)) {}

RelayTcpServer::~RelayTcpServer() {
    Stop();
}

bool RelayTcpServer::Start(const std::string &host, uint16_t port) {
    return impl->Start(host, port);
}

uint16_t RelayTcpServer::Port() const {
    return impl->Port();
}

void RelayTcpServer::Stop() {
    impl->Stop();
}
