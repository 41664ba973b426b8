#include "BackendHttpServer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "AsioConfig.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "BackendHttpExchange.h"
#include "BackendProtocol.h"
#include "BackendService.h"
#include "LogThrottle.h"
#include "engine/Log.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct BackendHttpServer::Core {
    Core(BackendService &service, const BackendHttpOptions &options) : service(service), options(options) {}

    BackendService &service;
    const BackendHttpOptions options;
    LogThrottle log;
    // Before the io_context: connections still queued in it count themselves out when it is destroyed.
    std::atomic<size_t> open{0};
    // Requests handed to the service whose answers have not come back; the io_context outlives them.
    std::mutex answersMutex;
    std::condition_variable answersDone;
    size_t awaitedAnswers = 0;
    // One io_context per thread, each connection on one of them: a connection's steps never meet another
    // thread, and the threads never contend for one queue. The acceptor lives on the first.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;
    size_t nextContext = 0;
    std::vector<std::thread> threads;
    int port = 0;

    asio::io_context &NextContext() { return *contexts[nextContext++ % contexts.size()]; }
};

namespace {
using Core = BackendHttpServer::Core;

// The first read of a request; the parser asks for more as it needs it.
constexpr size_t ReadChunk = 1024;
// After a refusal, what a client still sends is read and dropped for a short while, so that closing the
// connection does not reset it before the client has read the refusal.
constexpr auto LingerTime = std::chrono::seconds(1);
constexpr size_t LingerBytes = 1024 * 1024;

std::string Peer(const tcp::socket &socket) {
    beast::error_code ec;
    tcp::endpoint endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("a client") : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

// One client connection: reads a request (the wait for it, its header and its body each with a deadline),
// answers it, and reads the next. It holds no thread while it waits, nor while the writer answers it.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Core &core)
        : core(core), peer(Peer(socket)), stream(std::move(socket)),
          buffer(std::max<size_t>(core.options.maxHeaderBytes + 8 * 1024, 16 * 1024)) {
        ++core.open;
    }
    ~Connection() { --core.open; }

    void Start() { ReadRequest(); }

private:
    void ReadRequest() {
        parser.emplace();
        BackendHttpExchange::Limit(*parser, core.options);
        if (buffer.size() > 0) // the next request came with the last one
            return ReadHeader();
        stream.expires_after(core.options.idleTimeout);
        stream.async_read_some(buffer.prepare(ReadChunk), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->buffer.commit(n);
            if (ec)
                return self->Close(); // the client left, or stayed idle past its time
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        stream.expires_after(core.options.headerTimeout);
        http::async_read_header(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->Fail(ec, "header");
            self->ReadBody();
        });
    }

    void ReadBody() {
        stream.expires_after(core.options.bodyTimeout);
        http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->Fail(ec, "body");
            self->Answer();
        });
    }

    // The service answers a write from its writer's thread: the answer comes back to this connection's
    // io_context, and no thread waits for it meanwhile.
    void Answer() {
        BackendHttpExchange::Request request = parser->release();
        {
            std::lock_guard lock(core.answersMutex);
            ++core.awaitedAnswers;
        }
        BackendHttpExchange::AnswerAsync(
            core.service, request, [self = shared_from_this()](BackendHttpExchange::Response answer) mutable {
                Core &core = self->core;
                auto executor = self->stream.get_executor();
                asio::post(executor, [self = std::move(self), answer = std::move(answer)]() mutable {
                    self->Write(std::move(answer));
                });
                std::lock_guard lock(core.answersMutex);
                if (--core.awaitedAnswers == 0)
                    core.answersDone.notify_all();
            });
    }

    void Fail(beast::error_code ec, const char *part) {
        using Status = http::status;
        if (ec == beast::error::timeout) {
            core.log.Write(LogLevel::Warning, "Backend HTTP: " + peer + " did not send its request " + part +
                                                  " in time; connection closed");
            return Close();
        }
        if (ec == http::error::body_limit)
            return Refuse(Status::payload_too_large, "the request body is larger than " +
                                                         std::to_string(core.options.maxBodyBytes) + " bytes");
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return Refuse(Status::request_header_fields_too_large,
                          "the request header is larger than " + std::to_string(core.options.maxHeaderBytes) +
                              " bytes");
        bool parseError = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                          ec != http::error::end_of_stream && ec != http::error::partial_message;
        if (parseError)
            return Refuse(Status::bad_request, "malformed HTTP request: " + ec.message());
        Close(); // the client closed or reset the connection
    }

    void Refuse(http::status status, const std::string &message) {
        core.log.Write(LogLevel::Warning, "Backend HTTP: " + peer + ": " + message + "; refused");
        Write(BackendHttpExchange::Refusal(status, BackendProtocol::InvalidRequest, message));
    }

    void Write(BackendHttpExchange::Response answer) {
        response = std::move(answer);
        stream.expires_after(core.options.writeTimeout);
        http::async_write(stream, *response, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            if (!self->response->keep_alive())
                return self->Linger();
            self->response.reset();
            self->ReadRequest();
        });
    }

    void Linger() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.expires_after(LingerTime);
        Drain();
    }

    void Drain() {
        buffer.clear();
        stream.async_read_some(buffer.prepare(ReadChunk), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->lingered += n;
            if (ec || self->lingered > LingerBytes)
                return self->Close();
            self->Drain();
        });
    }

    void Close() {
        beast::error_code ignored;
        stream.socket().close(ignored);
    }

    Core &core;
    std::string peer;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<BackendHttpExchange::Parser> parser;
    std::optional<BackendHttpExchange::Response> response;
    size_t lingered = 0;
};

void Accept(Core &core) {
    core.acceptor->async_accept(core.NextContext(), [&core](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted)
            return;
        if (ec) {
            // Out of descriptors or memory for a moment: the clients already served are unaffected, and
            // accepting goes on once there is room again.
            core.log.Write(LogLevel::Error, "Backend HTTP: accepting a connection failed (" + ec.message() +
                                                "); trying again shortly");
            core.retry->expires_after(std::chrono::milliseconds(50));
            core.retry->async_wait([&core](beast::error_code waited) {
                if (!waited)
                    Accept(core);
            });
            return;
        }
        if (core.open >= core.options.maxConnections) {
            core.log.Write(LogLevel::Warning, "Backend HTTP: " + Peer(socket) + " refused: " +
                                                  std::to_string(core.options.maxConnections) +
                                                  " connections are open");
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            beast::error_code ignored;
            // Small request-answer exchanges: without this, delayed acknowledgements add tens of milliseconds.
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Connection>(std::move(socket), core)->Start();
        }
        Accept(core);
    });
}
} // namespace

BackendHttpServer::BackendHttpServer(BackendService &service, BackendHttpOptions options)
    : service(service), options(options) {}

BackendHttpServer::~BackendHttpServer() {
    Stop();
}

bool BackendHttpServer::Start(const std::string &host, int requestedPort) {
    Stop();
    if (requestedPort < 0 || requestedPort > 65535) {
        Log::Error("Backend HTTP server: no such port " + std::to_string(requestedPort));
        return false;
    }
    auto started = std::make_unique<Core>(service, options);
    unsigned threads = options.threads ? options.threads : std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    for (unsigned i = 0; i < threads; ++i)
        started->contexts.push_back(std::make_unique<asio::io_context>(1));
    started->acceptor.emplace(*started->contexts[0]);
    started->retry.emplace(*started->contexts[0]);
    try {
        tcp::resolver resolver(*started->contexts[0]);
        tcp::endpoint endpoint =
            *resolver.resolve(host, std::to_string(requestedPort), tcp::resolver::passive | tcp::resolver::numeric_service)
                 .begin();
        started->acceptor->open(endpoint.protocol());
        started->acceptor->set_option(asio::socket_base::reuse_address(true));
        started->acceptor->bind(endpoint);
        started->acceptor->listen(asio::socket_base::max_listen_connections);
        started->port = started->acceptor->local_endpoint().port();
    } catch (const std::exception &e) {
        Log::Error("Backend HTTP server: cannot listen on " + host + ":" + std::to_string(requestedPort) + ": " +
                   e.what());
        return false;
    }
    Accept(*started);
    for (auto &context : started->contexts)
        started->threads.emplace_back([&io = *context] {
            // Runs until stopped, also while it has no connection.
            auto work = asio::make_work_guard(io);
            io.run();
        });
    core = std::move(started);
    Log::Info("Backend HTTP server listening on " + host + ":" + std::to_string(core->port));
    return true;
}

int BackendHttpServer::Port() const {
    return core ? core->port : 0;
}

size_t BackendHttpServer::OpenConnections() const {
    return core ? core->open.load() : 0;
}

void BackendHttpServer::Stop() {
    if (!core)
        return;
    for (auto &context : core->contexts)
        context->stop();
    for (std::thread &thread : core->threads)
        thread.join();
    {
        // An answer still to come posts to its connection's io_context, which must be there for it.
        std::unique_lock lock(core->answersMutex);
        core->answersDone.wait(lock, [this] { return core->awaitedAnswers == 0; });
    }
    // The io_contexts go with the core, and every connection still waiting in one with it.
    core.reset();
}
