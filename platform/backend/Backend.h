#pragma once
#include <memory>

#include "backend/BackendClient.h"

// The process-wide backend client that game code uses. Until one is set, every request fails with
// ServiceUnavailable. Game thread only.
class Backend {
public:
    static BackendClient &Client();
    // nullptr puts the unconfigured client back (tests restore what they changed).
    static void SetClient(std::shared_ptr<BackendClient> client);
};
