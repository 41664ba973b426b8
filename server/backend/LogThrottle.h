#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/Log.h"

// Logs what outside clients get wrong without letting a flood of bad requests flood the log: at most
// `perSecond` lines a second; the next line let through says how many were held back. Thread-safe.
class LogThrottle {
public:
    explicit LogThrottle(int perSecond = 10) : perSecond(perSecond) {}
    void Write(LogLevel level, const std::string &message);

private:
    std::mutex mutex;
    std::chrono::steady_clock::time_point window{};
    int written = 0;
    int64_t held = 0;
    int perSecond;
};
