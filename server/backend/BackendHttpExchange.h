#pragma once
#include <functional>
#include <string>

#include "AsioConfig.h"

#include <boost/beast/http.hpp>

#include "BackendHttpServer.h"

class BackendService;

// One HTTP exchange of the backend, apart from any socket: how a request is read (the parser's limits) and
// how a request that was read is answered. The server and the request fuzzer share it.
class BackendHttpExchange {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    static void Limit(Parser &parser, const BackendHttpOptions &options);
    // POST /api/<operation> with the ticket header: the service's reply, status 200 whatever it says. The
    // answer comes at once, or from the service's writer when the request writes (BackendService::HandleAsync).
    static void AnswerAsync(BackendService &service, const Request &request, std::function<void(Response)> done);
    // The same, waiting for the answer.
    static Response Answer(BackendService &service, const Request &request);
    // A request that cannot be answered by the service (unreadable, too large, no such path): the status,
    // and an error object as body, as the service writes them.
    static Response Refusal(boost::beast::http::status status, int code, const std::string &message,
                            unsigned version = 11);
};
