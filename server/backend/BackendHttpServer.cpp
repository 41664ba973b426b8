#include "BackendHttpServer.h"

#include <chrono>

#include <httplib.h>

#include "BackendProtocol.h"
#include "BackendService.h"
#include "engine/Log.h"

BackendHttpServer::BackendHttpServer(BackendService &service) : service(service) {}

BackendHttpServer::~BackendHttpServer() {
    Stop();
}

bool BackendHttpServer::Start(const std::string &host, int requestedPort) {
    Stop();
    server = std::make_unique<httplib::Server>();
    server->set_payload_max_length(MaxRequestBytes);
    // Small request-answer exchanges: without this, delayed acknowledgements add tens of milliseconds.
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1000);
    server->set_read_timeout(10, 0);
    server->set_write_timeout(10, 0);
    const std::string pattern = std::string(BackendProtocol::PathPrefix) + "([A-Za-z]{1,64})";
    server->Post(pattern, [this](const httplib::Request &request, httplib::Response &response) {
        std::string ticket = request.get_header_value(std::string(BackendProtocol::TicketHeader));
        response.set_content(service.Handle(request.matches[1].str(), ticket, request.body), "application/json");
    });
    server->set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
        response.status = 500;
        response.set_content("{}", "application/json");
    });

    int bound = requestedPort == 0 ? server->bind_to_any_port(host)
                                   : (server->bind_to_port(host, requestedPort) ? requestedPort : -1);
    if (bound <= 0) {
        Log::Error("Backend HTTP server: cannot listen on " + host + ":" + std::to_string(requestedPort));
        server.reset();
        return false;
    }
    port = bound;
    thread = std::thread([this] { server->listen_after_bind(); });
    // Stop() only takes effect once the accept loop runs, so Start returns when it does.
    for (int i = 0; i < 5000 && !server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log::Info("Backend HTTP server listening on " + host + ":" + std::to_string(port));
    return true;
}

void BackendHttpServer::Stop() {
    if (!server)
        return;
    server->stop();
    if (thread.joinable())
        thread.join();
    server.reset();
    port = 0;
}
