#pragma once
#include <memory>

#include "RelayClient.h"

// The process-wide relay client the game talks to. Tests install their own and restore the old.
class Relay {
public:
    static RelayClient &Client();
    // Installs client (a fresh default one when null) and returns the previous one.
    static std::shared_ptr<RelayClient> Install(std::shared_ptr<RelayClient> client);
};
