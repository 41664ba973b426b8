/*
 * Turns a parsed HTTP request into a response. AnswerAsync settles the path and method itself and
 * passes what is left to the service, whose reply text becomes the response body. Refusals reach
 * done before AnswerAsync returns, while a service reply comes whenever the service calls back.
 * Answer wraps the same path for callers that want to wait.
 */
#include "BackendHttpExchange.h"

#include <algorithm>
#include <future>

#include <nlohmann/json.hpp>

#include "BackendProtocol.h"
#include "BackendService.h"

namespace http = boost::beast::http;

namespace {
// A longer name is refused as an unknown path and never reaches the service.
constexpr size_t MaxOperationLength = 64;

// The operation of a path /api/<letters>, empty for any other path.
std::string_view OperationOf(std::string_view target) {
    if (target.substr(0, BackendProtocol::PathPrefix.size()) != BackendProtocol::PathPrefix)
        return {};
    std::string_view operation = target.substr(BackendProtocol::PathPrefix.size());
    // Only ASCII letters pass, whatever the locale, so a further slash or a query string such as
    // /api/Name?x=1 makes the path unknown.
    bool letters = !operation.empty() && operation.size() <= MaxOperationLength &&
                   std::all_of(operation.begin(), operation.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                   });
    return letters ? operation : std::string_view{};
}
} // namespace

void BackendHttpExchange::Limit(Parser &parser, const BackendHttpOptions &options) {
    // The parser takes a 32-bit limit; clamping keeps a larger option from wrapping round to a
    // tiny one, as 2^32 + 1 would become 1.
    parser.header_limit(static_cast<std::uint32_t>(std::min<size_t>(options.maxHeaderBytes, UINT32_MAX)));
    parser.body_limit(options.maxBodyBytes);
}

BackendHttpExchange::Response BackendHttpExchange::Refusal(http::status status, int code, const std::string &message,
                                                           unsigned version) {
    Response response(status, version);
    response.set(http::field::content_type, "application/json");
    // The replace handler puts a substitute character where the message is not valid UTF-8; by
    // default dump would throw.
    response.body() = nlohmann::json{{"error",
                                      {{"code", code},
                                       {"name", std::string(BackendProtocol::ErrorName(code))},
                                       {"message", message}}}}
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Closing is the default for a refusal. AnswerAsync sets this again from the request, so a
    // wrong path or method does not cost the client its connection.
    response.keep_alive(false);
    // Sets the content length from the body, so it has to come after the body is filled in.
    response.prepare_payload();
    return response;
}

void BackendHttpExchange::AnswerAsync(BackendService &service, const Request &request,
                                      std::function<void(Response)> done) {
    std::string_view operation = OperationOf(request.target());
    if (operation.empty()) {
        Response response = Refusal(http::status::not_found, BackendProtocol::UnknownOperation,
                                    "no such path; the backend answers POST /api/<operation>", request.version());
        response.keep_alive(request.keep_alive());
        return done(std::move(response));
    }
    if (request.method() != http::verb::post) {
        Response response = Refusal(http::status::method_not_allowed, BackendProtocol::InvalidRequest,
                                    "the backend answers POST only", request.version());
        response.set(http::field::allow, "POST");
        response.keep_alive(request.keep_alive());
        return done(std::move(response));
    }
    auto ticket = request.find(BackendProtocol::TicketHeader);
    // A missing ticket is passed on as empty text, which leaves it to the service to decide
    // whether the operation needs one.
    std::string_view ticketText = ticket == request.end() ? std::string_view{} : ticket->value();
    // The version and keep-alive flag are copied into the callback, so building the response does
    // not depend on the request still being there.
    service.HandleAsync(operation, ticketText, request.body(),
                        [version = request.version(), keepAlive = request.keep_alive(),
                         done = std::move(done)](std::string reply) {
                            // The status is 200 whatever the reply says; an error reported by the
                            // service has to be read from the body.
                            Response response(http::status::ok, version);
                            response.set(http::field::content_type, "application/json");
                            response.body() = std::move(reply);
                            response.keep_alive(keepAlive);
                            response.prepare_payload();
                            done(std::move(response));
                        });
}

// Blocks until the response is set, which also keeps the promise, captured by reference, alive for
// the callback. Do not call it on a thread that the service needs to produce the reply, or it
// waits for itself.
BackendHttpExchange::Response BackendHttpExchange::Answer(BackendService &service, const Request &request) {
    std::promise<Response> answer;
    std::future<Response> answered = answer.get_future();
    AnswerAsync(service, request, [&answer](Response response) { answer.set_value(std::move(response)); });
    return answered.get();
}
