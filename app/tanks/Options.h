#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the game's command line may say. Besides --headless and --server, the switches are for
// tests: a fixed device id, a data directory, a seed, a run length and a closing screenshot.
struct Options {
    bool headless = false;
    std::string server;     // HOST:PORT of a running tanks-server; empty: embedded services
    std::string deviceId;   // empty: the machine's own
    std::string dataDir;    // empty: the user's data directory
    uint64_t seed = 0;      // 0: from the clock
    float seconds = 0.0f;   // > 0: quit after this much game time (headless runs unpaced)
    std::string screenshot; // with a window: saved (BMP) when the run ends
    bool help = false;

    // nullopt, with the reason in error, on an unknown or malformed switch.
    static std::optional<Options> Parse(const std::vector<std::string> &args, std::string &error);
    static const char *Usage();
};
