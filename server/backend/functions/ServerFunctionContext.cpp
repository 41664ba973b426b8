/*
 * Passes a server function's reads and writes on to the store, the caller's own under caller.seq
 * and the room counters under the room's name. Beside the store it keeps state for one call: the
 * log lines, the currencies that changed, the videos used up and the refused flag. Currency codes
 * are checked before the store sees them, so an unknown one ends the call with an exception.
 * Refuse gives the used videos back itself but leaves the store's writes alone; it only sets the
 * flag that Refused() reports.
 */
#include "ServerFunctionContext.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "FunctionArgs.h"
#include "server/ads/AdService.h"
#include "server/backend/BackendProtocol.h"

namespace {
// Throws instead of returning a result, so callers run it first, before they touch a balance.
void CheckCurrency(const std::string &code) {
    if (std::find(std::begin(BackendProtocol::CurrencyCodes), std::end(BackendProtocol::CurrencyCodes), code) ==
        std::end(BackendProtocol::CurrencyCodes))
        throw FunctionArgumentError("unknown currency '" + code + "'");
}
} // namespace

// The caller's record is copied, but the store and the services are only referred to, so both must
// outlive the context. One `now` is fixed for the whole call, so user data and items written by it
// carry the same time.
ServerFunctionContext::ServerFunctionContext(BackendStore &store, const AccountRecord &caller, int64_t now,
                                             const ServerFunctionServices *services)
    : store(store), caller(caller), now(now), services(services) {}

const BattleLedger *ServerFunctionContext::Ledger() const {
    return services ? services->battleLedger.get() : nullptr;
}

// The completion is taken last in the condition, once both pointers are known to be set.
bool ServerFunctionContext::TakeVideoCompletion(const std::string &placement) {
    if (!services || !services->adService || !services->adService->TakeCompletion(caller.playerId, placement))
        return false;
    // Remembered for Refuse; a placement taken twice is listed twice and so given back twice.
    takenVideos.push_back(placement);
    return true;
}

uint64_t ServerFunctionContext::Random(uint64_t count) {
    // The remainder brings the draw into range: a draw of 17 with a count of 5 gives 2. A count of
    // 0 would divide by zero.
    if (services && services->random)
        return services->random() % count;
    // The generator is shared by all contexts and changes with each draw, so the lock must be held
    // while drawing.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    // Both bounds are inclusive, hence count - 1.
    return std::uniform_int_distribution<uint64_t>(0, count - 1)(generator);
}

int64_t ServerFunctionContext::RoomCounter(const std::string &room, const std::string &key) {
    return store.RoomCounter(room, key);
}

void ServerFunctionContext::AddRoomCounter(const std::string &room, const std::string &key, int64_t delta) {
    store.AddRoomCounter(room, key, delta);
}

std::optional<std::string> ServerFunctionContext::UserData(const std::string &key) {
    // The last argument is false because callers may see their own private values;
    // PublicUserDataOf passes true for another player.
    auto data = store.UserData(caller.seq, {key}, false);
    auto found = data.find(key);
    if (found == data.end())
        return std::nullopt;
    return found->second.value;
}

void ServerFunctionContext::SetUserData(const std::string &key, const std::string &value,
                                        UserDataPermission permission) {
    store.SetUserData(caller.seq, key, value, permission == UserDataPermission::Public, now);
}

std::optional<int> ServerFunctionContext::Statistic(const std::string &name) {
    return store.Statistic(caller.seq, name);
}

void ServerFunctionContext::SetStatistic(const std::string &name, int value) {
    store.SetStatistic(caller.seq, name, value);
}

int ServerFunctionContext::Balance(const std::string &code) {
    CheckCurrency(code);
    return store.Balance(caller.seq, code);
}

bool ServerFunctionContext::ChangeBalance(const std::string &code, int delta) {
    CheckCurrency(code);
    if (!store.ChangeBalance(caller.seq, code, delta))
        return false;
    // A change of 0 is not recorded, so the code is not reported as changed.
    if (delta != 0)
        changedCurrencies.insert(code);
    return true;
}

// Works in two passes, checking every total before taking any, so a short balance found late
// leaves nothing half paid.
bool ServerFunctionContext::Pay(const std::vector<std::pair<std::string, int>> &amounts) {
    std::map<std::string, int64_t> totals;
    for (const auto &[code, amount] : amounts) {
        CheckCurrency(code);
        // A negative amount would be subtracted below and so add money.
        if (amount < 0)
            throw FunctionArgumentError("negative price in '" + code + "'");
        // Sums by currency, because entries of one code share a balance: with 50 gold, two prices
        // of 30 pass one by one, but their total of 60 is refused. The 64-bit sum keeps large int
        // prices from overflowing.
        totals[code] += amount;
    }
    for (const auto &[code, total] : totals)
        if (store.Balance(caller.seq, code) < total)
            return false;
    for (const auto &[code, total] : totals) {
        store.ChangeBalance(caller.seq, code, -total);
        if (total != 0)
            changedCurrencies.insert(code);
    }
    return true;
}

std::vector<ItemRecord> ServerFunctionContext::Items() {
    return store.Items(caller.seq);
}

std::optional<ItemRecord> ServerFunctionContext::Item(const std::string &instanceId) {
    return store.Item(caller.seq, instanceId);
}

ItemRecord ServerFunctionContext::GrantItem(const std::string &itemId,
                                            const std::map<std::string, std::string> &customData) {
    return store.GrantItem(caller.seq, itemId, customData, now);
}

bool ServerFunctionContext::SetItemData(const std::string &instanceId,
                                        const std::map<std::string, std::string> &values) {
    // This lookup ties the write to the caller: the store's SetItemData takes only the item's seq
    // and no account.
    std::optional<ItemRecord> item = store.Item(caller.seq, instanceId);
    if (!item)
        return false;
    for (const auto &[key, value] : values)
        store.SetItemData(item->seq, key, value);
    return true;
}

bool ServerFunctionContext::RemoveItem(const std::string &instanceId) {
    return store.RemoveItem(caller.seq, instanceId);
}

std::optional<std::string> ServerFunctionContext::TitleData(const std::string &key) {
    auto data = store.TitleData({key});
    auto found = data.find(key);
    if (found == data.end())
        return std::nullopt;
    return found->second;
}

std::optional<nlohmann::ordered_json> ServerFunctionContext::TitleJson(const std::string &key) {
    std::optional<std::string> text = TitleData(key);
    if (!text)
        return std::nullopt;
    // With exceptions switched off, bad text comes back as a discarded value. The text "null" is
    // valid JSON and gives a value holding null, not nullopt.
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::vector<CatalogRecord> ServerFunctionContext::Catalog() {
    return store.Catalog();
}

std::optional<CatalogRecord> ServerFunctionContext::CatalogItem(const std::string &itemId) {
    return store.CatalogItem(itemId);
}

std::optional<AccountRecord> ServerFunctionContext::Other(const std::string &playerId) {
    return store.FindAccountByPlayer(playerId);
}

bool ServerFunctionContext::PlayerExists(const std::string &playerId) {
    return Other(playerId).has_value();
}

std::vector<std::pair<std::string, int>> ServerFunctionContext::BalancesOf(const std::string &playerId) {
    std::optional<AccountRecord> other = Other(playerId);
    return other ? store.Balances(other->seq) : std::vector<std::pair<std::string, int>>{};
}

// Asking for the caller's own id turns the public-only flag off, so private values are then
// included.
std::map<std::string, std::string> ServerFunctionContext::PublicUserDataOf(const std::string &playerId) {
    std::map<std::string, std::string> data;
    if (std::optional<AccountRecord> other = Other(playerId))
        for (auto &[key, record] : store.UserData(other->seq, {}, other->seq != caller.seq))
            data[key] = record.value;
    return data;
}

std::map<std::string, int> ServerFunctionContext::StatisticsOf(const std::string &playerId) {
    std::optional<AccountRecord> other = Other(playerId);
    return other ? store.Statistics(other->seq, {}) : std::map<std::string, int>{};
}

void ServerFunctionContext::Log(const std::string &line) {
    logs.push_back(line);
}

nlohmann::json ServerFunctionContext::Refuse(const std::string &status) {
    // The loop below can use `services` unchecked: takenVideos has entries only if
    // TakeVideoCompletion found the ad service.
    refused = true;
    // Nothing of a refused call is kept, the videos it used up included.
    for (const std::string &placement : takenVideos)
        services->adService->ReturnCompletion(caller.playerId, placement);
    // Emptied so that a second Refuse in the same call does not return the videos again.
    takenVideos.clear();
    return {{"messageValue", status}};
}
