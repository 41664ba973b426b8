/*
 * Turns backend requests into HTTP posts made by one worker thread. Transmit only queues a job and
 * wakes the worker, so the caller does not wait for the network. Run takes jobs from the front and
 * gives each one's reply either the response body or an error text. The queue and the stop flag
 * are shared by both threads and guarded by the mutex.
 */
#include "HttpBackendClient.h"

#include <httplib.h>

// The thread starts inside the initializer list, which works because worker is the last member
// declared: the mutex, queue and flag that Run uses already exist.
HttpBackendClient::HttpBackendClient(std::string host, int port)
    : host(std::move(host)), port(port), worker([this] { Run(); }) {}

HttpBackendClient::~HttpBackendClient() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    // A post already under way is not cut short, so this can block until it returns or times out.
    worker.join();
}

void HttpBackendClient::Transmit(std::string_view operation, const std::string &ticket, std::string body, Reply reply) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back({std::string(operation), ticket, std::move(body), std::move(reply)});
    }
    wake.notify_one();
}

void HttpBackendClient::Run() {
    httplib::Client client(host, port);
    client.set_connection_timeout(ConnectTimeoutSeconds, 0);
    client.set_read_timeout(ReadTimeoutSeconds, 0);
    client.set_write_timeout(ReadTimeoutSeconds, 0);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            // The job leaves the queue under the lock, and the post then runs without it, so
            // Transmit can add more meanwhile.
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        httplib::Headers headers;
        if (!job.ticket.empty())
            headers.emplace(std::string(BackendProtocol::TicketHeader), job.ticket);
        std::string path = std::string(BackendProtocol::PathPrefix) + job.operation;
        httplib::Result result = client.Post(path.c_str(), headers, job.body, "application/json");
        if (!result)
            job.reply(ErrorReply(BackendProtocol::ConnectionFailed, "cannot reach the backend at " + host + ":" +
                                                                        std::to_string(port) + " (" +
                                                                        httplib::to_string(result.error()) + ")"));
        else if (result->status != 200)
            job.reply(ErrorReply(BackendProtocol::ServiceUnavailable,
                                 "the backend answered HTTP status " + std::to_string(result->status)));
        else
            job.reply(result->body);
    }
}
