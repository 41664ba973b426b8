// The backend's request handling, from the bytes a client sends: the input is read as HTTP requests with
// the server's own parser and limits, and each complete request is answered as the server answers it, by a
// service with the game's functions on a store of its own. A header "X-Session-Ticket: T" stands for the
// ticket of a logged-in account, so that inputs reach past the ticket check. Every answer must be a JSON
// object holding "data" or "error", and no input may make the service fail on its own side.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "server/backend/BackendHttpExchange.h"

#include <boost/asio/buffer.hpp>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "server/backend/BackendProtocol.h"
#include "server/backend/BackendService.h"

namespace {
namespace http = boost::beast::http;

constexpr int MaxRequestsPerInput = 8;

struct Backend {
    std::string path;
    std::unique_ptr<BackendService> service;
    std::string ticket;

    Backend() {
        Log::SetQuiet(true);
        path = (std::filesystem::temp_directory_path() / ("tanks-fuzz-backend-" + std::to_string(getpid()) + ".db"))
                   .string();
        Remove();
        BackendServiceOptions options;
        options.databasePath = path;
        options.seedDirectory = std::string(TANKS_DATA_DIR) + "/backend";
        service = std::make_unique<BackendService>(options);
        nlohmann::json login = nlohmann::json::parse(
            service->Handle(BackendProtocol::Op::LoginWithDeviceId, "", R"({"deviceId":"fuzz","createAccount":true})"));
        ticket = login["data"]["sessionTicket"];
    }
    ~Backend() {
        service.reset();
        Remove();
    }
    void Remove() {
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
};

Backend &TheBackend() {
    static Backend backend;
    return backend;
}

void Check(const BackendHttpExchange::Response &response) {
    nlohmann::json body = nlohmann::json::parse(response.body(), nullptr, false);
    if (!body.is_object() || body.contains("data") == body.contains("error"))
        std::abort();
    if (body.contains("error") && body["error"].value("code", 0) == BackendProtocol::InternalError)
        std::abort();
    if (response.result() != http::status::ok && !body.contains("error"))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Backend &backend = TheBackend();
    BackendHttpOptions limits;
    const char *bytes = reinterpret_cast<const char *>(data);
    size_t offset = 0;
    for (int requests = 0; requests < MaxRequestsPerInput && offset < size; ++requests) {
        BackendHttpExchange::Parser parser;
        BackendHttpExchange::Limit(parser, limits);
        boost::beast::error_code ec;
        while (!ec && !parser.is_done() && offset < size)
            offset += parser.put(boost::asio::buffer(bytes + offset, size - offset), ec);
        if (ec == http::error::need_more || (!ec && !parser.is_done())) {
            // The input ended inside a request: the client has left.
            ec = {};
            parser.put_eof(ec);
        }
        if (ec || !parser.is_done()) {
            Check(BackendHttpExchange::Refusal(http::status::bad_request, BackendProtocol::InvalidRequest,
                                               ec.message()));
            break; // the server closes the connection after a refusal
        }
        BackendHttpExchange::Request request = parser.release();
        auto ticket = request.find(BackendProtocol::TicketHeader);
        if (ticket != request.end() && ticket->value() == "T")
            request.set(BackendProtocol::TicketHeader, backend.ticket);
        BackendHttpExchange::Response response = BackendHttpExchange::Answer(*backend.service, request);
        Check(response);
        if (!response.keep_alive())
            break;
    }
    return 0;
}
