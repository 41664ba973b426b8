#include "RelayTcpServer.h"

#include <array>
#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RelayServer.h"
#include "relay/wire/FrameDecoder.h"

namespace {

class Session;

// The deliveries of one pass (one connection's bytes handled, or one leave) are gathered per receiving
// connection and written once at the pass's end, from the thread that made them.
class OutputPass {
public:
    OutputPass() : outer(current != nullptr) {
        if (!outer)
            current = this;
    }
    ~OutputPass();
    OutputPass(const OutputPass &) = delete;
    OutputPass &operator=(const OutputPass &) = delete;

    // False when no pass runs on this thread.
    static bool Add(std::shared_ptr<Session> session) {
        if (!current)
            return false;
        current->dirty.push_back(std::move(session));
        return true;
    }

private:
    static thread_local OutputPass *current;
    bool outer;
    std::vector<std::shared_ptr<Session>> dirty;
};

thread_local OutputPass *OutputPass::current = nullptr;

// The server's connections, shared with each session so it can leave when it ends.
struct Registry {
    std::mutex mutex;
    std::unordered_map<Session *, std::weak_ptr<Session>> sessions;
};

class Session : public PeerSink, public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, std::shared_ptr<RelayServer> relay, std::shared_ptr<Registry> registry,
            const RelayTcpServer::Options &options)
        : socket(std::move(socket)), relay(std::move(relay)), registry(std::move(registry)),
          maxQueuedBytes(options.maxQueuedBytes), maxReadPerPass(options.maxReadPerPass),
          decoder(this->relay->Limits().maxMessageBytes) {}

    void Start() {
        asio::error_code ignored;
        socket.non_blocking(true, ignored);
        id = relay->Connect(shared_from_this());
        asio::post(socket.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // Called with a room's lock held: only queues, and leaves the write to the end of the pass.
    void Send(std::shared_ptr<const std::vector<uint8_t>> payload) override {
        bool schedule = false;
        bool overflow = false;
        {
            std::lock_guard lock(mutex);
            if (closed)
                return;
            uint32_t size = static_cast<uint32_t>(payload->size());
            for (int i = 0; i < 4; ++i)
                queued.push_back(static_cast<uint8_t>(size >> (8 * i)));
            queued.insert(queued.end(), payload->begin(), payload->end());
            if (queued.size() + out.size() > maxQueuedBytes) {
                overflowed = overflow = true;
                closed = true;
            } else if (!writing && !scheduled) {
                scheduled = schedule = true;
            }
        }
        if (overflow) {
            asio::post(socket.get_executor(), [self = shared_from_this()] { self->Drop(); });
            return;
        }
        if (schedule && !OutputPass::Add(shared_from_this()))
            asio::post(socket.get_executor(), [self = shared_from_this()] { self->Flush(); });
    }

    // The server let this peer go: send what is queued, then hang up.
    void Close() override {
        bool schedule = false;
        {
            std::lock_guard lock(mutex);
            if (closed || closing)
                return;
            closing = true;
            if (!writing && !scheduled)
                scheduled = schedule = true;
        }
        if (schedule && !OutputPass::Add(shared_from_this()))
            asio::post(socket.get_executor(), [self = shared_from_this()] { self->Flush(); });
    }

    // The server is stopping: hang up now.
    void Shutdown() {
        asio::post(socket.get_executor(), [self = shared_from_this()] { self->Drop(); });
    }

    // Writes what is queued: at once if the socket takes it, otherwise through the session's strand.
    void Flush() {
        std::unique_lock lock(mutex);
        scheduled = false;
        while (!closed && !writing) {
            if (queued.empty()) {
                if (closing) {
                    closed = true;
                    lock.unlock();
                    asio::post(socket.get_executor(), [self = shared_from_this()] { self->HangUp(); });
                }
                return;
            }
            writing = true;
            out.swap(queued);
            queued.clear();
            lock.unlock();
            ssize_t sent = -1;
            int error = EBADF;
            {
                std::lock_guard io(ioMutex);
                if (socketOpen) {
                    sent = ::send(socket.native_handle(), out.data(), out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                    error = sent < 0 ? errno : 0;
                }
            }
            if (sent < 0 && error != EAGAIN && error != EWOULDBLOCK) {
                asio::post(socket.get_executor(), [self = shared_from_this()] { self->Drop(); });
                return;
            }
            size_t done = sent < 0 ? 0 : static_cast<size_t>(sent);
            if (done < out.size()) {
                asio::post(socket.get_executor(), [self = shared_from_this(), done] { self->WriteRest(done); });
                return;
            }
            lock.lock();
            Written();
        }
    }

private:
    // With mutex held: the write in `out` is done.
    void Written() {
        out.clear();
        if (out.capacity() > keptCapacity)
            out.shrink_to_fit();
        writing = false;
    }

    void WriteRest(size_t done) {
        asio::async_write(socket, asio::buffer(out.data() + done, out.size() - done),
                          [self = shared_from_this()](asio::error_code ec, size_t) {
                              if (ec)
                                  return self->Drop();
                              {
                                  std::lock_guard lock(self->mutex);
                                  self->Written();
                              }
                              self->Flush();
                          });
    }

    // Reads into the session's small buffer; asio tries the read at once when the socket was already
    // readable, so no readiness that came while a pass ran is lost.
    void Read() {
        socket.async_read_some(asio::buffer(first), [self = shared_from_this()](asio::error_code ec, size_t n) {
            if (ec)
                return self->Drop();
            self->Received(n);
        });
    }

    void Received(size_t n) {
        // What does not fit the small buffer is read into one buffer per network thread.
        static thread_local std::vector<uint8_t> scratch(16 * 1024);
        OutputPass pass;
        if (!Consume(first.data(), n))
            return;
        size_t total = n;
        bool more = n == first.size();
        while (more && total < maxReadPerPass) {
            asio::error_code ec;
            size_t got = socket.read_some(asio::buffer(scratch), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again)
                break;
            if (ec)
                return Drop();
            total += got;
            if (!Consume(scratch.data(), got))
                return;
            more = got == scratch.size();
        }
        Read();
    }

    // Hands the bytes' complete messages to the relay; false (the session dropped) on a framing error.
    bool Consume(const uint8_t *data, size_t size) {
        bool ok = decoder.Consume(
            data, size, [this](const uint8_t *payload, size_t length) { relay->Receive(id, payload, length); });
        if (!ok) {
            relay->ReportBadInput("peer " + std::to_string(id) + " dropped: " + decoder.Error());
            Drop();
        }
        return ok;
    }

    // Runs on the session's strand; the first call ends the session and its peer's place in the relay.
    void Drop() {
        bool tooSlow = false;
        {
            std::lock_guard lock(mutex);
            if (dropped)
                return;
            dropped = closed = true;
            tooSlow = overflowed;
            queued = {};
        }
        if (tooSlow)
            relay->ReportBadInput("peer " + std::to_string(id) + " dropped: more than " +
                                  std::to_string(maxQueuedBytes) + " bytes queued for it, it reads too slowly");
        CloseSocket();
        OutputPass pass;
        relay->Disconnect(id);
    }

    // The server already let the peer go; what it was sent is out.
    void HangUp() {
        {
            std::lock_guard lock(mutex);
            if (dropped)
                return;
            dropped = true;
        }
        CloseSocket();
    }

    void CloseSocket() {
        {
            std::lock_guard io(ioMutex);
            socketOpen = false;
            asio::error_code ignored;
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
        std::lock_guard lock(registry->mutex);
        registry->sessions.erase(this);
    }

    static constexpr size_t keptCapacity = 4096;

    asio::ip::tcp::socket socket;
    std::shared_ptr<RelayServer> relay;
    std::shared_ptr<Registry> registry;
    const size_t maxQueuedBytes;
    const size_t maxReadPerPass;
    RelayServer::PeerId id = 0;
    wire::FrameDecoder decoder;        // the strand's
    std::array<uint8_t, 1024> first{}; // the strand's: a pass's first read

    std::mutex mutex;            // the output state below
    std::vector<uint8_t> queued; // framed, not yet handed to the socket
    std::vector<uint8_t> out;    // being written
    bool writing = false;
    bool scheduled = false; // a flush is due (in a pass or posted)
    bool closing = false;
    bool closed = false;
    bool overflowed = false;
    bool dropped = false;

    std::mutex ioMutex; // the descriptor, written to from any thread, closed on the strand
    bool socketOpen = true;
};

OutputPass::~OutputPass() {
    if (outer)
        return;
    current = nullptr;
    for (auto &session : dirty)
        session->Flush();
}

} // namespace

class RelayTcpServer::Impl {
public:
    Impl(std::shared_ptr<RelayServer> relay, Options options)
        : relay(std::move(relay)), options(options), acceptor(asio::make_strand(context)),
          retry(acceptor.get_executor()), registry(std::make_shared<Registry>()) {
        if (this->options.threads < 1)
            this->options.threads = 1;
    }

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
        asio::post(acceptor.get_executor(), [this] { Accept(); });
        for (int i = 0; i < options.threads; ++i)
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
        asio::post(acceptor.get_executor(), [this] {
            stopping = true;
            asio::error_code ignored;
            acceptor.close(ignored);
            retry.cancel();
            std::vector<std::shared_ptr<Session>> open;
            {
                std::lock_guard lock(registry->mutex);
                for (auto &[raw, weak] : registry->sessions)
                    if (auto session = weak.lock())
                        open.push_back(std::move(session));
            }
            for (auto &session : open)
                session->Shutdown();
        });
        work.reset();
        for (auto &t : threads)
            t.join();
        threads.clear();
    }

    size_t ConnectionCount() const {
        std::lock_guard lock(registry->mutex);
        return registry->sessions.size();
    }

private:
    // Runs on the acceptor's strand.
    void Accept() {
        if (stopping)
            return;
        acceptor.async_accept(asio::make_strand(context), [this](asio::error_code ec, asio::ip::tcp::socket socket) {
            if (stopping || ec == asio::error::operation_aborted)
                return;
            if (ec) {
                // Out of descriptors or memory for a moment: the listener must not stop for good.
                relay->ReportBadInput("accept failed: " + ec.message() + "; trying again shortly");
                retry.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(options.acceptRetrySeconds)));
                retry.async_wait([this](asio::error_code waited) {
                    if (!waited)
                        Accept();
                });
                return;
            }
            if (ConnectionCount() >= options.maxConnections) {
                relay->ReportBadInput("connection refused: " + std::to_string(options.maxConnections) +
                                      " connections are open");
                asio::error_code ignored;
                socket.close(ignored);
                return Accept();
            }
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(std::move(socket), relay, registry, options);
            {
                std::lock_guard lock(registry->mutex);
                registry->sessions.emplace(session.get(), session);
            }
            session->Start();
            Accept();
        });
    }

    std::shared_ptr<RelayServer> relay;
    Options options;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(context)};
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer retry;
    bool stopping = false; // the acceptor's strand
    std::vector<std::thread> threads;
    std::shared_ptr<Registry> registry;
};

RelayTcpServer::RelayTcpServer(std::shared_ptr<RelayServer> relay, Options options)
    : impl(std::make_shared<Impl>(std::move(relay), options)) {}

RelayTcpServer::RelayTcpServer(std::shared_ptr<RelayServer> relay, int threads)
    : RelayTcpServer(std::move(relay), Options{threads}) {}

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

size_t RelayTcpServer::ConnectionCount() const {
    return impl->ConnectionCount();
}
