#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/BackendProtocol.h"
#include "server/backend/BackendStore.h"

class AdService;
class BattleLedger;

// What the server knows beside its store, which decides what a function pays: the relay's record of the
// battle rooms and the ad service's completed views. Either may be missing (a backend without a relay or
// ads); the functions that need one then refuse.
struct ServerFunctionServices {
    std::shared_ptr<const BattleLedger> battleLedger;
    std::shared_ptr<AdService> adService;
    // Random draws of the functions (the roulette); the system's random source when unset.
    std::function<uint64_t()> random;
};

// What a server-side function sees of the backend while it runs. Everything it writes belongs to the
// call's one transaction: kept when the function answers, undone when it refuses (Refuse) or fails
// (throws). Other players can only be read.
class ServerFunctionContext {
public:
    ServerFunctionContext(BackendStore &store, const AccountRecord &caller, int64_t now,
                          const ServerFunctionServices *services = nullptr);

    const std::string &PlayerId() const { return caller.playerId; }
    const std::string &DisplayName() const { return caller.displayName; }
    // Server time, Unix seconds.
    int64_t Now() const { return now; }

    std::optional<std::string> UserData(const std::string &key);
    void SetUserData(const std::string &key, const std::string &value,
                     UserDataPermission permission = UserDataPermission::Private);

    std::optional<int> Statistic(const std::string &name);
    void SetStatistic(const std::string &name, int value);

    // Currency codes are the nine of BackendProtocol::CurrencyCodes; another code is an argument error.
    int Balance(const std::string &code);
    // Adds delta (negative to take); false and nothing changed when the balance would fall below zero.
    bool ChangeBalance(const std::string &code, int delta);
    // Takes every amount or none: false and nothing changed when any balance is short.
    bool Pay(const std::vector<std::pair<std::string, int>> &amounts);
    // The currency codes this call changed; the answer carries their balances after the call.
    const std::set<std::string> &ChangedCurrencies() const { return changedCurrencies; }

    std::vector<ItemRecord> Items();
    std::optional<ItemRecord> Item(const std::string &instanceId);
    ItemRecord GrantItem(const std::string &itemId, const std::map<std::string, std::string> &customData);
    // False when the caller holds no item with this instance id.
    bool SetItemData(const std::string &instanceId, const std::map<std::string, std::string> &values);
    bool RemoveItem(const std::string &instanceId);

    std::optional<std::string> TitleData(const std::string &key);
    // The title data value parsed as JSON, members in the order they are written; nullopt when the key
    // is missing or its text is no JSON.
    std::optional<nlohmann::ordered_json> TitleJson(const std::string &key);
    std::vector<CatalogRecord> Catalog();
    std::optional<CatalogRecord> CatalogItem(const std::string &itemId);

    bool PlayerExists(const std::string &playerId);
    // Empty when the player does not exist.
    std::vector<std::pair<std::string, int>> BalancesOf(const std::string &playerId);
    std::map<std::string, std::string> PublicUserDataOf(const std::string &playerId);
    std::map<std::string, int> StatisticsOf(const std::string &playerId);

    // The relay's record of battle rooms; nullptr when the backend runs without one.
    const BattleLedger *Ledger() const;
    // Uses up one of the caller's completed rewarded videos of that placement, as the ad service recorded
    // it; false when there is none (or no ad service). A refusal of this call gives it back.
    bool TakeVideoCompletion(const std::string &placement);
    // A uniform draw from 0 to count - 1 (count > 0).
    uint64_t Random(uint64_t count);
    // A counter of a battle room shared by every player of the room (crates paid out, say), 0 when unset.
    int64_t RoomCounter(const std::string &room, const std::string &key);
    void AddRoomCounter(const std::string &room, const std::string &key, int64_t delta);

    // A line of the function's log, returned with the result in call order.
    void Log(const std::string &line);
    const std::vector<std::string> &Logs() const { return logs; }

    // A refusal: the caller gets a successful answer {"messageValue": status} and every write of this call
    // is undone. Use as `return context.Refuse("MONEY_PROBLEM");`.
    nlohmann::json Refuse(const std::string &status);
    bool Refused() const { return refused; }

private:
    std::optional<AccountRecord> Other(const std::string &playerId);
    BackendStore &store;
    AccountRecord caller;
    int64_t now;
    std::vector<std::string> logs;
    std::set<std::string> changedCurrencies;
    const ServerFunctionServices *services;
    std::vector<std::string> takenVideos;
    bool refused = false;
};
