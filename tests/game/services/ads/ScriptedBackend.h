#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/BackendClient.h"

// A backend that records each request and answers every one at once: with an empty function result, or
// with an error while `fail` is set.
class ScriptedBackend : public BackendClient {
public:
    struct Request {
        std::string operation;
        nlohmann::json body;
    };
    std::vector<Request> requests;
    bool fail = false;

protected:
    void Transmit(std::string_view operation, const std::string &, std::string body, Reply reply) override {
        requests.push_back({std::string(operation), nlohmann::json::parse(body)});
        if (fail)
            reply(ErrorReply(1006, "scripted failure"));
        else
            reply(R"({"data":{"result":{"messageValue":"GOOD"},"logs":[]}})");
    }
};
