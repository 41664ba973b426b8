#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "BackendCheckpointer.h"
#include "BackendReaderPool.h"
#include "BackendWriteQueue.h"
#include "BackendStore.h"
#include "LeaderboardIndex.h"
#include "LogThrottle.h"
#include "SessionTable.h"
#include "functions/ServerFunctionRegistry.h"

struct BackendServiceOptions {
    // The SQLite store file; created when missing.
    std::string databasePath;
    // Seed files loaded into an empty store (BackendSeed); empty: none.
    std::string seedDirectory;
    // Server time in Unix seconds; the system clock when unset.
    std::function<int64_t()> clock;
    int64_t ticketLifetimeSeconds = 24 * 60 * 60;
    // Registers the game's server-side functions (RegisterServerFunctions); tests may start without them.
    bool registerGameFunctions = true;
    // The relay's record of battle rooms, which battle results are checked against; without it no battle
    // result is paid.
    std::shared_ptr<const BattleLedger> battleLedger = nullptr;
    // The rewarded-video service whose completed views pay the video rewards; without it none is paid and
    // the ad operations answer ServiceUnavailable.
    std::shared_ptr<AdService> adService = nullptr;
    // The functions' random draws (tests fix them); the system's random source when unset.
    std::function<uint64_t()> random = {};
};

// The game-backend service behind both transports. Handle takes one request (operation, session ticket,
// JSON body text; see BackendProtocol.h) and returns the reply text. Thread-safe: requests that write are
// applied one at a time by the store's one writer (its own thread and connection), each in its own SQLite
// transaction; requests that only read run on the caller's thread on read-only connections beside it, so
// neither waits for the other.
class BackendService {
public:
    explicit BackendService(BackendServiceOptions options);

    std::string Handle(std::string_view operation, std::string_view ticket, std::string_view body);
    // As Handle, with the reply handed to done: at once for a read, from the writer's thread for a write, so
    // that a caller serving many clients need not wait for the writer. done must not call back into the
    // service.
    using Done = std::function<void(std::string reply)>;
    void HandleAsync(std::string_view operation, std::string_view ticket, std::string_view body, Done done);

    // The player id of a valid session ticket of an account that is not banned; nothing otherwise. The relay
    // checks its players with it.
    std::optional<std::string> PlayerOfTicket(std::string_view ticket);

    // Adds a server-side function; call before serving requests.
    void AddFunction(const std::string &name, ServerFunction function);
    // Operator actions, not on the wire. False when the player does not exist.
    bool SetBanned(const std::string &playerId, bool banned);
    // Runs fn on the writer's store, alone (inspection by tools and tests).
    void Inspect(const std::function<void(BackendStore &)> &fn);

    static constexpr size_t MaxKeyLength = 64;
    static constexpr size_t MaxValueLength = 16 * 1024;
    static constexpr size_t MaxKeysPerRequest = 64;
    static constexpr size_t MinDisplayNameLength = 3;
    static constexpr size_t MaxDisplayNameLength = 25;
    static constexpr int MaxPageSize = 100;
    // The seed file listing the user-data keys that clients may write directly, read with the game's
    // functions; without it every key is writable. The other keys are kept by the server-side functions.
    static constexpr std::string_view ClientWritableKeysFile = "clientWritableUserData.json";

private:
    // The reply text of what answer() gives, or of the error it throws.
    std::string Reply(std::string_view operation, const std::function<nlohmann::json()> &answer);
    nlohmann::json DispatchWrite(std::string_view operation, std::string_view ticket, const nlohmann::json &request,
                                 int64_t now);
    nlohmann::json DispatchRead(std::string_view operation, std::string_view ticket, const nlohmann::json &request,
                                int64_t now);
    // Runs fn(store) on a read-only connection inside one read transaction.
    template <class Fn> auto Read(Fn fn);
    AccountRecord Authenticate(BackendStore &from, std::string_view ticket, int64_t now);
    void Login(const nlohmann::json &request, Done done);
    nlohmann::json LoginAnswer(const AccountRecord &account, bool created, int64_t now);
    nlohmann::json UpdateDisplayName(const AccountRecord &caller, const nlohmann::json &request);
    nlohmann::json GetUserData(BackendStore &reader, const AccountRecord &caller, const nlohmann::json &request);
    nlohmann::json GetOtherUserData(BackendStore &reader, const AccountRecord &caller, const nlohmann::json &request);
    nlohmann::json UpdateUserData(const AccountRecord &caller, const nlohmann::json &request, int64_t now);
    static std::optional<std::set<std::string>> LoadClientWritableKeys(const std::string &directory);
    nlohmann::json GetStatistics(BackendStore &reader, const AccountRecord &caller, const nlohmann::json &request);
    nlohmann::json UpdateStatistics(const AccountRecord &caller, const nlohmann::json &request, int64_t now);
    nlohmann::json GetLeaderboard(const AccountRecord &caller, std::string_view operation,
                                  const nlohmann::json &request);
    nlohmann::json GetPlayerCombinedInfo(BackendStore &reader, const AccountRecord &caller,
                                         const nlohmann::json &request);
    nlohmann::json GetUserInventory(BackendStore &reader, const AccountRecord &caller);
    nlohmann::json GetCatalogItems(BackendStore &reader);
    nlohmann::json GetTitleData(BackendStore &reader, const nlohmann::json &request);
    nlohmann::json GetTitleNews(BackendStore &reader, const nlohmann::json &request);
    nlohmann::json ExecuteFunction(const AccountRecord &caller, const nlohmann::json &request, int64_t now);
    // Runs the registry's checks of a client's direct write inside the caller's transaction.
    template <class Checks, class Values>
    void RunWriteChecks(const Checks &checks, const AccountRecord &caller, int64_t now, Values &values);
    nlohmann::json OpenAdView(const AccountRecord &caller, const nlohmann::json &request);
    nlohmann::json FinishAdView(const AccountRecord &caller, const nlohmann::json &request);
    AccountRecord OtherPlayer(BackendStore &from, const nlohmann::json &request);
    nlohmann::json UserDataJson(const std::map<std::string, UserDataRecord> &data);
    // Ranks a statistic from the store the first time it is asked for, beside the writer.
    void EnsureRanked(const std::string &statistic);
    // Brings the ranking up to what the writer's store now holds; call on the writer, after its transactions
    // have ended.
    void SyncRanking() noexcept;
    std::optional<int> RankedValue(int64_t account, const std::string &statistic);

    std::function<int64_t()> clock;
    // Used by the writer's thread alone, as are the function registry and the account setup.
    BackendStore store;
    // Absent for a store that lives in memory, which other connections cannot see: it is read by the writer,
    // which checkpoints nothing.
    std::optional<BackendReaderPool> readers;
    std::optional<BackendCheckpointer> checkpointer;
    SessionTable sessions;
    ServerFunctionRegistry functions;
    ServerFunctionServices services;
    std::optional<std::set<std::string>> clientWritableKeys;
    LeaderboardIndex ranking;
    LogThrottle badRequests;
    // Last: its thread uses all of the above, and ends first.
    BackendWriteQueue writes;
};
