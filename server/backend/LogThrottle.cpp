/*
 * Counts lines in one-second windows under the mutex and writes to the log only after releasing
 * it.
 */
#include "LogThrottle.h"

#include <utility>

void LogThrottle::Write(LogLevel level, const std::string &message) {
    int64_t heldBack = 0;
    {
        std::lock_guard lock(mutex);
        auto now = std::chrono::steady_clock::now();
        if (now - window >= std::chrono::seconds(1)) {
            window = now;
            written = 0;
        }
        if (written >= perSecond) {
            // A new window leaves this count alone: 25 messages at perSecond 10 hold 15, which the
            // next window's first line reports.
            ++held;
            return;
        }
        ++written;
        heldBack = std::exchange(held, 0);
    }
    Log::Write(level, heldBack ? message + " (" + std::to_string(heldBack) + " similar lines held back)" : message);
}
