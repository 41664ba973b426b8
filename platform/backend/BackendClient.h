#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/BackendTypes.h"
#include "engine/LifeGuard.h"

// The game's door to the backend service. Every request has one success and one error callback; both run
// on the game thread through MainThreadQueue, and are dropped when `guard` has died. The transports
// (InProcessBackendClient, HttpBackendClient) behave alike; game code reaches the active one through
// Backend::Client(). Call from the game thread.
class BackendClient {
public:
    template <class T> using Success = std::function<void(const T &)>;
    using Done = std::function<void()>;
    using Failure = std::function<void(const BackendError &)>;

    virtual ~BackendClient() = default;

    // Finds the device's account, creating it when asked to. Keeps the session ticket for later calls.
    void LoginWithDeviceId(const std::string &deviceId, bool createAccount, Success<LoginResult> onSuccess,
                           Failure onError, LifeGuard guard = {});
    // Answers the name now held; error 1058 (NameNotAvailable) when another player holds it.
    void UpdateDisplayName(const std::string &displayName, Success<std::string> onSuccess, Failure onError,
                           LifeGuard guard = {});

    // The caller's own values for the keys that exist (every key when `keys` is empty).
    void GetUserData(const std::vector<std::string> &keys, Success<UserDataMap> onSuccess, Failure onError,
                     LifeGuard guard = {});
    // Another player's public values.
    void GetOtherUserData(const std::string &playerId, const std::vector<std::string> &keys,
                          Success<UserDataMap> onSuccess, Failure onError, LifeGuard guard = {});
    void UpdateUserData(const std::map<std::string, std::string> &data, UserDataPermission permission, Done onSuccess,
                        Failure onError, LifeGuard guard = {});

    // The caller's statistics of those names that exist (every one when `names` is empty), by name.
    void GetStatistics(const std::vector<std::string> &names, Success<std::vector<StatisticValue>> onSuccess,
                       Failure onError, LifeGuard guard = {});
    void UpdateStatistics(const std::vector<StatisticValue> &statistics, Done onSuccess, Failure onError,
                          LifeGuard guard = {});
    // Highest value first; equal values in account creation order. count: 1 to 100.
    void GetLeaderboard(const std::string &statistic, int start, int count,
                        Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError, LifeGuard guard = {});
    // `count` entries with the caller near the middle; empty when the caller has no such statistic.
    void GetLeaderboardAroundPlayer(const std::string &statistic, int count,
                                    Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError,
                                    LifeGuard guard = {});
    void GetPlayerCombinedInfo(const std::string &playerId, Success<PlayerCombinedInfo> onSuccess, Failure onError,
                               LifeGuard guard = {});

    void GetUserInventory(Success<InventoryResult> onSuccess, Failure onError, LifeGuard guard = {});
    void GetCatalogItems(Success<std::vector<CatalogItem>> onSuccess, Failure onError, LifeGuard guard = {});
    // The title data values of the keys that exist (every key when `keys` is empty).
    void GetTitleData(const std::vector<std::string> &keys, Success<std::map<std::string, std::string>> onSuccess,
                      Failure onError, LifeGuard guard = {});
    // Newest first.
    void GetTitleNews(int count, Success<std::vector<TitleNewsItem>> onSuccess, Failure onError, LifeGuard guard = {});
    // Unix seconds of the server clock.
    void GetServerTime(Success<int64_t> onSuccess, Failure onError, LifeGuard guard = {});
    // Runs a named server-side function with one argument record (an object, or null for none). A refusal is
    // a success whose result's "messageValue" says why.
    void ExecuteFunction(const std::string &name, const nlohmann::json &arguments, Success<FunctionResult> onSuccess,
                         Failure onError, LifeGuard guard = {});

    // The ad service beside the backend: a rewarded video's show opens a view of the placement, and its end
    // (watched) or early close (not watched) finishes it; a watched view completes when its length has
    // passed on the service's clock, which the reward functions then check. The answer says whether it did.
    void OpenAdView(const std::string &placement, Success<AdView> onSuccess, Failure onError, LifeGuard guard = {});
    void FinishAdView(const std::string &viewId, bool watched, Success<bool> onSuccess, Failure onError,
                      LifeGuard guard = {});

    bool IsLoggedIn() const;
    std::string PlayerId() const;
    // The session ticket of the last login; empty before it. The relay client presents it to the relay.
    std::string Ticket() const;

protected:
    // Called once per request, on any thread, with the reply object's text (BackendProtocol.h).
    using Reply = std::function<void(const std::string &replyText)>;
    // Sends one request; every request is eventually answered through `reply`, unless the client is being
    // destroyed (or a test drops it on purpose).
    virtual void Transmit(std::string_view operation, const std::string &ticket, std::string body, Reply reply) = 0;
    // Extra game time before a callback runs (test latency).
    virtual double CallbackDelay() const { return 0.0; }
    // A reply text carrying an error, for failures found on the client side.
    static std::string ErrorReply(int code, const std::string &message);

private:
    template <class T>
    void Request(std::string_view operation, const nlohmann::json &body,
                 std::function<T(const nlohmann::json &)> decode, Success<T> onSuccess, Failure onError,
                 LifeGuard guard);
    void Request(std::string_view operation, const nlohmann::json &body, Done onSuccess, Failure onError,
                 LifeGuard guard);

    mutable std::mutex sessionMutex;
    std::string ticket;
    std::string playerId;
};
