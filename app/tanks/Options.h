#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the game's command line may say. Besides --headless and --server, the switches are for
// tests: a fixed device id, a data directory, a seed, a run length, a closing screenshot, the answer
// to the consent screen and a battle played by itself.
struct Options {
    bool headless = false;
    std::string server;         // HOST:PORT of a running tanks-server; empty: embedded services
    std::string deviceId;       // empty: the machine's own
    std::string dataDir;        // empty: the user's data directory
    uint64_t seed = 0;          // 0: from the clock
    float seconds = 0.0f;       // > 0: quit after this much game time (headless runs unpaced without a time scale)
    std::string screenshot;     // with a window: saved (BMP) when the run ends
    std::string consent;        // "yes" or "no": answers the consent screen; empty: a player does
    std::string autoplay;       // "1x1", "team" or "dm": play one battle of it from the menu, then quit
                                // (the first-run tutorial on the way; it answers consent yes when not told)
    float autoplayDelay = 1.0f; // game seconds in the menu before autoplay presses Play
    float autoplayWait = 0.0f;  // game seconds the battle waits for players (0: the map's own wait)
    // > 0: a headless run keeps to this many times real time, and the relay link's clock runs as fast
    // (a tanks-server given the same scale then agrees with it).
    float timeScale = 0.0f;
    bool help = false;

    // nullopt, with the reason in error, on an unknown or malformed switch.
    static std::optional<Options> Parse(const std::vector<std::string> &args, std::string &error);
    static const char *Usage();
};
