// tanks-server: the game backend (HTTP on PORT) and the relay (TCP on PORT + 1) in one process,
// for several game clients on one machine or a network.
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "server/ads/AdService.h"
#include "server/backend/BackendHttpServer.h"
#include "server/backend/BackendService.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RelayTcpServer.h"

namespace {
// Set by the signal handler and polled by main's wait loop. It is an atomic because the signal can
// arrive at any moment, on whichever thread the system picks.
std::atomic<bool> stopping{false};
void OnSignal(int) {
    // Only the flag is set here: logging or stopping servers takes locks and memory, which a
    // signal handler must not do. main does that work after its loop.
    stopping = true;
}

// Every open connection holds a descriptor: allow as many as the system lets this process have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without special rights: soft 1024 with
    // hard 4096 becomes 4096. When either call fails the old limit stays and the server still
    // starts.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

const char *usage = "usage: tanks-server [--host ADDR] [--port PORT] [--data-dir DIR] [--time-scale K]\n"
                    "  --host      address to listen on (default 127.0.0.1; 0.0.0.0 for a network)\n"
                    "  --port      backend port; the relay listens on PORT + 1 (default 7070)\n"
                    "  --data-dir  where the SQLite store lives (default the user data directory)\n"
                    "  --time-scale  for tests: the relay's time runs K times as fast as real time\n"
                    "                (its game clients are given the same scale)\n";
} // namespace

// Exit codes tell the caller what happened: 2 for a bad command line, 1 when the backend or a
// listener cannot start, 0 after --help or a stop by signal.
int main(int argc, char **argv) {
    std::string host = "127.0.0.1";
    int port = 7070;
    double timeScale = 1.0;
    std::string dataDir = Application::persistentDataPath();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A value switch given last has no value, so none of the value branches takes it and it
        // ends in the unknown-switch branch with code 2.
        bool hasValue = i + 1 < argc;
        if (a == "--host" && hasValue) {
            host = argv[++i];
        } else if (a == "--port" && hasValue) {
            std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            // The whole text must be a number, so "7070x" is refused because parsing stops before
            // its end. 65535 is refused too, since the relay needs PORT + 1: the highest pair is
            // 65534 and 65535.
            if (ec != std::errc() || end != v.data() + v.size() || port <= 0 || port >= 65535) {
                std::fprintf(stderr, "tanks-server: bad port %s\n%s", v.c_str(), usage);
                return 2;
            }
        } else if (a == "--time-scale" && hasValue) {
            std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), timeScale);
            // Written as a negated comparison so that "nan", which from_chars accepts, is refused
            // along with zero and negative scales.
            if (ec != std::errc() || end != v.data() + v.size() || !(timeScale > 0.0)) {
                std::fprintf(stderr, "tanks-server: bad time scale %s\n%s", v.c_str(), usage);
                return 2;
            }
        } else if (a == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", usage);
            return 0;
        } else {
            std::fprintf(stderr, "tanks-server: unknown switch %s\n%s", a.c_str(), usage);
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    RaiseDescriptorLimit();

    // The relay, the backend and the ad service share one time scale, so that the backend's checks of battle
    // and video times hold for clients that run faster than real time.
    auto start = std::chrono::steady_clock::now();
    // Captures by value, so the clocks built from it stay valid wherever they are kept. With a
    // scale of 10, three real seconds after the start read as 30.
    auto scaledSeconds = [start, timeScale] {
        return timeScale * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto relay = std::make_shared<RelayServer>([scaledSeconds] { return 1.0 + scaledSeconds(); });
    BackendServiceOptions options;
    options.databasePath = (std::filesystem::path(dataDir) / "server.sqlite").string();
    options.seedDirectory = Files::PathOf("backend");
    // The wall clock is read once and the steady clock carries it on, so a later change of the
    // system time does not move the backend's time. With a scale of 10, 2.55 s after the start the
    // backend reads startedAt + 25.
    int64_t startedAt =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    options.clock = [startedAt, scaledSeconds] { return startedAt + static_cast<int64_t>(scaledSeconds()); };
    // The backend reads battles from the relay's ledger, which is why the relay is made first.
    options.battleLedger = relay->Ledger();
    AdServiceOptions ads;
    ads.clock = scaledSeconds;
    options.adService = std::make_shared<AdService>(ads);
    // Declared outside the try block and before the HTTP server, which holds a reference to it:
    // locals are destroyed in reverse order, so the service outlives that server.
    std::shared_ptr<BackendService> backend;
    try {
        backend = std::make_shared<BackendService>(options);
    } catch (const std::exception &e) {
        Log::Error(std::string("tanks-server: the backend could not start: ") + e.what());
        return 1;
    }
    BackendHttpServer http(*backend);
    if (!http.Start(host, port)) {
        Log::Error("tanks-server: cannot listen on " + host + ":" + std::to_string(port));
        return 1;
    }
    // Set before the relay starts listening, so the first connection already finds it. It holds a
    // shared pointer, which keeps the backend alive as long as the relay can ask it about tickets.
    relay->SetAuthenticator([backend](const std::string &ticket) { return backend->PlayerOfTicket(ticket); });
    RelayTcpServer tcp(relay, 4);
    if (!tcp.Start(host, static_cast<uint16_t>(port + 1))) {
        Log::Error("tanks-server: cannot listen on " + host + ":" + std::to_string(port + 1));
        return 1;
    }
    Log::Info("tanks-server: backend on " + host + ":" + std::to_string(http.Port()) + ", relay on " + host + ":" +
              std::to_string(tcp.Port()) + ", store " + options.databasePath);

    // Installed once both listeners are up. Until then a signal has its default effect and ends
    // the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Log::Info("tanks-server: stopping");
    // The relay's listener goes first, while the backend that its authenticator asks is still
    // running.
    tcp.Stop();
    http.Stop();
    return 0;
}
