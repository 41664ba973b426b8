#include "Services.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "backend/Backend.h"
#include "backend/HttpBackendClient.h"
#include "backend/InProcessBackendClient.h"
#include "engine/Engine.h"
#include "relay/Relay.h"
#include "relay/TcpTransport.h"
#include "server/ads/AdService.h"
#include "server/backend/BackendService.h"
#include "server/backend/SqliteDatabase.h"
#include "server/relay/InProcessTransport.h"
#include "server/relay/RelayServer.h"

namespace {
// Both ends of the embedded relay follow the game clock, so a headless run repeats exactly.
double GameClock() {
    return 1.0 + Time::realtimeSinceStartup;
}

// Moves a store file and its write-ahead files to the first free "<path>.corrupt[.N]"; the name it took, or
// nullopt when the file could not be moved.
std::optional<std::string> KeepAside(const std::string &path) {
    namespace fs = std::filesystem;
    std::string kept = path + ".corrupt";
    for (int n = 1; fs::exists(kept) && n < 1000; ++n)
        kept = path + ".corrupt." + std::to_string(n);
    std::error_code ec;
    fs::rename(path, kept, ec);
    if (ec)
        return std::nullopt;
    for (const char *suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix))
            fs::rename(path + suffix, kept + suffix, ec);
    return kept;
}

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool Services::StartEmbedded(const std::string &dataDir) {
    relay = std::make_shared<RelayServer>(GameClock);
    BackendServiceOptions options;
    options.databasePath = (std::filesystem::path(dataDir) / "backend.sqlite").string();
    options.seedDirectory = Files::PathOf("backend");
    // The backend and the ad service follow the game clock too, from the real time at start: a headless
    // battle, which runs far faster than real time, still ends when the backend's checks expect it to.
    int64_t startedAt = UnixNow();
    options.clock = [startedAt] { return startedAt + static_cast<int64_t>(Time::realtimeSinceStartup); };
    options.battleLedger = relay->Ledger();
    AdServiceOptions ads;
    ads.clock = GameClock;
    options.adService = std::make_shared<AdService>(ads);
    try {
        try {
            backend = std::make_shared<BackendService>(options);
        } catch (const SqliteError &e) {
            if (!e.Unreadable())
                throw;
            // The store on this machine can no longer be read: it is kept for a look and the game starts
            // on a new one, as an unreadable settings file is.
            std::optional<std::string> kept = KeepAside(options.databasePath);
            if (!kept)
                throw;
            Log::Error("The local store " + options.databasePath + " cannot be read (" + e.what() + "); kept as " +
                       *kept + ", the game starts on a new store");
            backend = std::make_shared<BackendService>(options);
        }
    } catch (const std::exception &e) {
        Log::Error(std::string("The embedded backend could not start: ") + e.what());
        return false;
    }
    Backend::SetClient(std::make_shared<InProcessBackendClient>(backend));

    relay->SetLog([](const std::string &line) { Log::Warning("relay: " + line); });
    std::weak_ptr<BackendService> accounts = backend;
    relay->SetAuthenticator([accounts](const std::string &ticket) -> std::optional<std::string> {
        auto service = accounts.lock();
        return service ? service->PlayerOfTicket(ticket) : std::nullopt;
    });
    auto client = std::make_shared<RelayClient>(GameClock);
    client->SetTicketProvider([] { return Backend::Client().Ticket(); });
    std::weak_ptr<RelayServer> server = relay;
    client->SetTransportFactory([server]() -> std::unique_ptr<wire::ClientTransport> {
        auto s = server.lock();
        return s ? std::make_unique<InProcessTransport>(s) : nullptr;
    });
    Relay::Install(client);
    return true;
}

bool Services::ConnectTo(const std::string &host, int port, double timeScale) {
    Backend::SetClient(std::make_shared<HttpBackendClient>(host, port));
    auto start = std::chrono::steady_clock::now();
    auto client = std::make_shared<RelayClient>([start, timeScale] {
        return 1.0 + timeScale * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    client->SetTicketProvider([] { return Backend::Client().Ticket(); });
    auto relayPort = static_cast<uint16_t>(port + 1);
    client->SetTransportFactory([host, relayPort]() -> std::unique_ptr<wire::ClientTransport> {
        return std::make_unique<TcpTransport>(host, relayPort);
    });
    Relay::Install(client);
    return true;
}

void Services::Stop() {
    Relay::Install(nullptr);
    Backend::SetClient(nullptr);
    relay.reset();
    backend.reset();
}
