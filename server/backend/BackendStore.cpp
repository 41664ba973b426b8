/*
 * Turns typed calls into SQL statements on one SQLite connection and copies the rows they return
 * into plain records. Lists of keys travel as a single JSON parameter, and most setters are
 * upserts, so the first write and later ones take the same path. Writes to statistics and bans are
 * also noted in a shared list that TakeTouched hands over and empties, so a ranking can follow
 * them. Several methods run more than one statement and rely on the caller's transaction to make
 * them one change.
 */
#include "BackendStore.h"

#include <climits>
#include <utility>

#include <nlohmann/json.hpp>

#include "BackendProtocol.h"
#include "BackendSchema.h"
#include "RandomToken.h"

namespace {
// A list of names becomes a JSON array bound as one parameter and read with json_each, so a request
// with any number of keys still uses one prepared statement.
std::string NameList(const std::vector<std::string> &names) {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw; a name altered this way simply fails to match its original bytes. An empty list
    // becomes [], which matches no row, so callers that mean "everything" must branch before using
    // it.
    return nlohmann::json(names).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

// A connection opened with any other access returns before the schema statements, since those have
// to write.
BackendStore::BackendStore(const std::string &path, SqliteDatabase::Access access) : db(path, access) {
    if (access != SqliteDatabase::Access::ReadWrite)
        return;
    BackendSchema::Migrate(db);
    // Beside the versioned schema: a table that older stores gain on their next start.
    db.Execute("CREATE TABLE IF NOT EXISTS battle_room_counters (room TEXT NOT NULL, key TEXT NOT NULL, "
               "value INTEGER NOT NULL, PRIMARY KEY (room, key)) WITHOUT ROWID");
}

// The exchange leaves an empty list behind, so each noted change is handed out once and a second
// call straight after returns nothing.
BackendStore::Touched BackendStore::TakeTouched() {
    return std::exchange(touched, {});
}

// Advances the statement by one row and reads columns by position, so every query passed here must
// select seq, player_id, display_name, created, banned in that order. Returning nullopt at the end
// of the rows lets the same helper serve single lookups and the loop in Accounts.
std::optional<AccountRecord> BackendStore::ReadAccount(SqliteStatement &statement) {
    if (!statement.Step())
        return std::nullopt;
    AccountRecord account;
    account.seq = statement.Int(0);
    account.playerId = statement.Text(1);
    account.displayName = statement.Text(2);
    account.created = statement.Int(3);
    account.banned = statement.Int(4) != 0;
    return account;
}

std::optional<AccountRecord> BackendStore::FindAccount(int64_t seq) {
    auto statement = db.Query("SELECT seq, player_id, display_name, created, banned FROM accounts WHERE seq = ?", seq);
    return ReadAccount(statement);
}

std::optional<AccountRecord> BackendStore::FindAccountByDevice(const std::string &deviceId) {
    auto statement =
        db.Query("SELECT seq, player_id, display_name, created, banned FROM accounts WHERE device_id = ?", deviceId);
    return ReadAccount(statement);
}

std::optional<AccountRecord> BackendStore::FindAccountByPlayer(const std::string &playerId) {
    auto statement =
        db.Query("SELECT seq, player_id, display_name, created, banned FROM accounts WHERE player_id = ?", playerId);
    return ReadAccount(statement);
}

// The returned record is put together from the values just inserted instead of being read back, so
// it must stay in step with the INSERT.
AccountRecord BackendStore::CreateAccount(const std::string &deviceId, int64_t now) {
    std::string playerId;
    // The new id doubles as the display name, so it has to be free in both columns: another player
    // may already have chosen that text as a name. The 0 excludes no account, as SQLite's
    // automatic row numbers start at 1.
    do {
        playerId = RandomToken(8);
    } while (FindAccountByPlayer(playerId) || DisplayNameTaken(playerId, 0));
    db.Run("INSERT INTO accounts (player_id, device_id, display_name, created) VALUES (?, ?, ?, ?)", playerId, deviceId,
           playerId, now);
    AccountRecord account{db.LastInsertId(), playerId, playerId, now, false};
    for (std::string_view code : BackendProtocol::CurrencyCodes)
        db.Run("INSERT INTO currencies (account, code, balance) VALUES (?, ?, 0)", account.seq, code);
    return account;
}

// The excepted account lets a player keep or resubmit their own name without it counting as taken.
bool BackendStore::DisplayNameTaken(const std::string &name, int64_t exceptAccount) {
    auto statement = db.Query("SELECT 1 FROM accounts WHERE display_name = ? AND seq <> ?", name, exceptAccount);
    return statement.Step();
}

void BackendStore::SetDisplayName(int64_t account, const std::string &name) {
    db.Run("UPDATE accounts SET display_name = ? WHERE seq = ?", name, account);
}

// The account is noted even when its ban state was already the same or no row matched, so a reader
// of the touched list must look up the actual state.
void BackendStore::SetBanned(int64_t account, bool banned) {
    db.Run("UPDATE accounts SET banned = ? WHERE seq = ?", banned ? 1 : 0, account);
    touched.bans.push_back(account);
}

// The flag works as a lower bound: publicOnly binds 1, so rows with public = 1 pass, while 0 lets
// both 0 and 1 through. Keys without a matching row are absent from the map, so a private key
// looks the same as a missing one to a public reader.
std::map<std::string, UserDataRecord> BackendStore::UserData(int64_t account, const std::vector<std::string> &keys,
                                                             bool publicOnly) {
    std::map<std::string, UserDataRecord> data;
    auto statement = keys.empty()
                         ? db.Query("SELECT key, value, public FROM user_data WHERE account = ? AND public >= ?",
                                    account, publicOnly ? 1 : 0)
                         : db.Query("SELECT key, value, public FROM user_data WHERE account = ? AND public >= ? "
                                    "AND key IN (SELECT value FROM json_each(?))",
                                    account, publicOnly ? 1 : 0, NameList(keys));
    while (statement.Step())
        data[statement.Text(0)] = {statement.Text(1), statement.Int(2) != 0};
    return data;
}

// An existing key has its value, visibility and time replaced together, so a caller changing just
// the value must pass the current visibility again.
void BackendStore::SetUserData(int64_t account, const std::string &key, const std::string &value, bool isPublic,
                               int64_t now) {
    db.Run("INSERT INTO user_data (account, key, value, public, updated) VALUES (?, ?, ?, ?, ?) "
           "ON CONFLICT (account, key) DO UPDATE SET value = excluded.value, public = excluded.public, "
           "updated = excluded.updated",
           account, key, value, isPublic ? 1 : 0, now);
}

// Names the account has no row for are left out instead of being reported as 0.
std::map<std::string, int> BackendStore::Statistics(int64_t account, const std::vector<std::string> &names) {
    std::map<std::string, int> values;
    auto statement = names.empty() ? db.Query("SELECT name, value FROM statistics WHERE account = ?", account)
                                   : db.Query("SELECT name, value FROM statistics WHERE account = ? "
                                              "AND name IN (SELECT value FROM json_each(?))",
                                              account, NameList(names));
    while (statement.Step())
        values[statement.Text(0)] = static_cast<int>(statement.Int(1));
    return values;
}

// Returning nullopt keeps "never set" apart from a stored 0, which a ranking would treat as a real
// score.
std::optional<int> BackendStore::Statistic(int64_t account, const std::string &name) {
    auto statement = db.Query("SELECT value FROM statistics WHERE account = ? AND name = ?", account, name);
    if (!statement.Step())
        return std::nullopt;
    return static_cast<int>(statement.Int(0));
}

// The same pair may be noted several times between two takes, as duplicates are not filtered. The
// list carries no value, so the reader fetches the current one.
void BackendStore::SetStatistic(int64_t account, const std::string &name, int value) {
    db.Run("INSERT INTO statistics (account, name, value) VALUES (?, ?, ?) "
           "ON CONFLICT (account, name) DO UPDATE SET value = excluded.value",
           account, name, value);
    touched.statistics.emplace_back(account, name);
}

// Rows come in no promised order; the pairs have the shape LeaderboardIndex::FinishLoad takes, and
// the index does the sorting. Banned accounts are filtered there, using a separate set.
std::vector<std::pair<int64_t, int>> BackendStore::StatisticValues(const std::string &name) {
    std::vector<std::pair<int64_t, int>> values;
    auto statement = db.Query("SELECT account, value FROM statistics WHERE name = ?", name);
    while (statement.Step())
        values.emplace_back(statement.Int(0), static_cast<int>(statement.Int(1)));
    return values;
}

bool BackendStore::StatisticExists(const std::string &name) {
    // LIMIT 1 lets SQLite stop at the first match instead of visiting every account that has the
    // statistic.
    return db.Query("SELECT 1 FROM statistics WHERE name = ? LIMIT 1", name).Step();
}

std::vector<int64_t> BackendStore::BannedAccounts() {
    std::vector<int64_t> accounts;
    auto statement = db.Query("SELECT seq FROM accounts WHERE banned <> 0");
    while (statement.Step())
        accounts.push_back(statement.Int(0));
    return accounts;
}

// An empty list gives an empty map here, unlike UserData and Statistics, where empty means
// everything. Repeated numbers yield one entry.
std::map<int64_t, AccountRecord> BackendStore::Accounts(const std::vector<int64_t> &seqs) {
    std::map<int64_t, AccountRecord> accounts;
    auto statement = db.Query("SELECT seq, player_id, display_name, created, banned FROM accounts "
                              "WHERE seq IN (SELECT value FROM json_each(?))",
                              nlohmann::json(seqs).dump());
    // Each ReadAccount call takes one row, so the loop ends at the nullopt that marks the end of
    // the result.
    while (std::optional<AccountRecord> account = ReadAccount(statement))
        accounts[account->seq] = std::move(*account);
    return accounts;
}

// Follows the order of CurrencyCodes with one query per code. A stored currency missing from that
// list is not reported, and a listed one without a row shows as 0.
std::vector<std::pair<std::string, int>> BackendStore::Balances(int64_t account) {
    std::vector<std::pair<std::string, int>> balances;
    for (std::string_view code : BackendProtocol::CurrencyCodes)
        balances.emplace_back(std::string(code), Balance(account, std::string(code)));
    return balances;
}

int BackendStore::Balance(int64_t account, const std::string &code) {
    auto statement = db.Query("SELECT balance FROM currencies WHERE account = ? AND code = ?", account, code);
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

// Reads, checks, then writes the absolute result, so no other change to the same balance may come
// between the read and the write.
bool BackendStore::ChangeBalance(int64_t account, const std::string &code, int64_t delta) {
    // The sum is 64-bit so that it can pass the 32-bit limit and be caught: 2147483647 + 1 gives
    // 2147483648 and is refused, as is 100 - 150 = -50. A result of exactly 0 is accepted.
    int64_t balance = Balance(account, code) + delta;
    if (balance < 0 || balance > INT32_MAX)
        return false;
    // The upsert lets an account gain a currency it has no row for; Balance counted that as 0.
    db.Run("INSERT INTO currencies (account, code, balance) VALUES (?, ?, ?) "
           "ON CONFLICT (account, code) DO UPDATE SET balance = excluded.balance",
           account, code, balance);
    return true;
}

std::map<std::string, std::string> BackendStore::ItemData(int64_t itemSeq) {
    std::map<std::string, std::string> data;
    auto statement = db.Query("SELECT key, value FROM item_custom_data WHERE item = ?", itemSeq);
    while (statement.Step())
        data[statement.Text(0)] = statement.Text(1);
    return data;
}

std::vector<ItemRecord> BackendStore::Items(int64_t account) {
    std::vector<ItemRecord> items;
    {
        // The inner block ends this statement before ItemData starts its own queries, so the two
        // are not open together. Ordering by row number gives the grant order the header promises.
        auto statement =
            db.Query("SELECT seq, instance_id, item_id FROM inventory_items WHERE account = ? ORDER BY seq", account);
        while (statement.Step())
            items.push_back({statement.Int(0), statement.Text(1), statement.Text(2), {}});
    }
    // Costs one further query per item, so the price of a listing grows with the inventory.
    for (ItemRecord &item : items)
        item.customData = ItemData(item.seq);
    return items;
}

std::optional<ItemRecord> BackendStore::Item(int64_t account, const std::string &instanceId) {
    ItemRecord item;
    {
        // Matching on the account as well means another player's instance id gives nullopt, as an
        // unknown one does.
        auto statement = db.Query("SELECT seq, item_id FROM inventory_items WHERE account = ? AND instance_id = ?",
                                  account, instanceId);
        if (!statement.Step())
            return std::nullopt;
        item = {statement.Int(0), instanceId, statement.Text(1), {}};
    }
    item.customData = ItemData(item.seq);
    return item;
}

ItemRecord BackendStore::GrantItem(int64_t account, const std::string &itemId,
                                   const std::map<std::string, std::string> &customData, int64_t now) {
    std::string instanceId;
    bool taken = true;
    // The check has no account filter, so a new instance id is unique across all inventories, not
    // just this player's.
    while (taken) {
        instanceId = RandomToken(8);
        taken = db.Query("SELECT 1 FROM inventory_items WHERE instance_id = ?", instanceId).Step();
    }
    db.Run("INSERT INTO inventory_items (instance_id, account, item_id, granted) VALUES (?, ?, ?, ?)", instanceId,
           account, itemId, now);
    // The row number must be read before the custom data is inserted, because LastInsertId follows
    // the latest insert. The record carries the caller's custom data as given, without reading it
    // back.
    ItemRecord item{db.LastInsertId(), instanceId, itemId, customData};
    for (const auto &[key, value] : customData)
        SetItemData(item.seq, key, value);
    return item;
}

// Adds or replaces one key and leaves the item's other keys alone. It takes a bare row number and
// does not look at the owner, so callers get that number from Item or GrantItem.
void BackendStore::SetItemData(int64_t itemSeq, const std::string &key, const std::string &value) {
    db.Run("INSERT INTO item_custom_data (item, key, value) VALUES (?, ?, ?) "
           "ON CONFLICT (item, key) DO UPDATE SET value = excluded.value",
           itemSeq, key, value);
}

bool BackendStore::RemoveItem(int64_t account, const std::string &instanceId) {
    db.Run("DELETE FROM inventory_items WHERE account = ? AND instance_id = ?", account, instanceId);
    // Changes reports on the latest statement, so it has to be asked directly after the DELETE.
    // False means the account holds no such item.
    return db.Changes() > 0;
}

std::vector<CatalogRecord> BackendStore::Catalog() {
    // The row number is kept beside each record because CatalogRecord has no field for it, and the
    // price query below needs it.
    std::vector<std::pair<int64_t, CatalogRecord>> items;
    {
        auto statement = db.Query("SELECT seq, item_id, display_name FROM catalog_items ORDER BY seq");
        while (statement.Step())
            items.push_back({statement.Int(0), {statement.Text(1), statement.Text(2), {}}});
    }
    std::vector<CatalogRecord> catalog;
    for (auto &[seq, item] : items) {
        // The ORDER BY is what keeps the prices in the code order that CatalogRecord documents.
        auto statement = db.Query("SELECT currency, amount FROM catalog_prices WHERE item = ? ORDER BY currency", seq);
        while (statement.Step())
            item.prices.emplace_back(statement.Text(0), static_cast<int>(statement.Int(1)));
        catalog.push_back(std::move(item));
    }
    return catalog;
}

// Builds the whole catalog, prices included, and scans it, so looking up many items is cheaper
// with one Catalog call. Moving the match out is fine because the list is a temporary that lives
// until the loop is left.
std::optional<CatalogRecord> BackendStore::CatalogItem(const std::string &itemId) {
    for (CatalogRecord &item : Catalog())
        if (item.itemId == itemId)
            return std::move(item);
    return std::nullopt;
}

void BackendStore::AddCatalogItem(const CatalogRecord &item) {
    db.Run("INSERT INTO catalog_items (item_id, display_name) VALUES (?, ?)", item.itemId, item.displayName);
    // Saved before the prices go in, since their inserts could change what LastInsertId returns.
    int64_t seq = db.LastInsertId();
    for (const auto &[code, amount] : item.prices)
        db.Run("INSERT INTO catalog_prices (item, currency, amount) VALUES (?, ?, ?)", seq, code, amount);
}

std::map<std::string, std::string> BackendStore::TitleData(const std::vector<std::string> &keys) {
    std::map<std::string, std::string> data;
    auto statement = keys.empty() ? db.Query("SELECT key, value FROM title_data")
                                  : db.Query("SELECT key, value FROM title_data "
                                             "WHERE key IN (SELECT value FROM json_each(?))",
                                             NameList(keys));
    while (statement.Step())
        data[statement.Text(0)] = statement.Text(1);
    return data;
}

void BackendStore::SetTitleData(const std::string &key, const std::string &value) {
    db.Run("INSERT INTO title_data (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
           key, value);
}

std::vector<NewsRecord> BackendStore::News(int count) {
    std::vector<NewsRecord> news;
    // The row number breaks ties, so of two entries with the same date the one added later comes
    // first. SQLite reads a negative LIMIT as no limit.
    auto statement = db.Query("SELECT title, body, date FROM title_news ORDER BY date DESC, seq DESC LIMIT ?", count);
    while (statement.Step())
        news.push_back({statement.Text(0), statement.Text(1), statement.Int(2)});
    return news;
}

void BackendStore::AddNews(const NewsRecord &news) {
    db.Run("INSERT INTO title_news (title, body, date) VALUES (?, ?, ?)", news.title, news.body, news.date);
}

void BackendStore::RecordEvent(int64_t account, const std::string &functionName, const std::string &arguments,
                               const std::string &outcome, int64_t now) {
    db.Run("INSERT INTO function_events (account, function_name, arguments, outcome, time) VALUES (?, ?, ?, ?, ?)",
           account, functionName, arguments, outcome, now);
}

int64_t BackendStore::EventCount() {
    auto statement = db.Query("SELECT COUNT(*) FROM function_events");
    // A COUNT without GROUP BY yields one row even for an empty table, so there is no "no row"
    // case to handle.
    statement.Step();
    return statement.Int(0);
}

bool BackendStore::TitleEmpty() {
    // Counts cannot be negative, so the sum is 0 just when both tables are empty; a single title
    // entry or catalog item makes it non-zero.
    auto statement = db.Query("SELECT (SELECT COUNT(*) FROM title_data) + (SELECT COUNT(*) FROM catalog_items)");
    statement.Step();
    return statement.Int(0) == 0;
}

int64_t BackendStore::RoomCounter(const std::string &room, const std::string &key) {
    auto statement = db.Query("SELECT value FROM battle_room_counters WHERE room = ? AND key = ?", room, key);
    return statement.Step() ? statement.Int(0) : 0;
}

void BackendStore::AddRoomCounter(const std::string &room, const std::string &key, int64_t delta) {
    // The bare value is the stored one and excluded.value is the delta, so the addition happens
    // inside one statement with no read beforehand. From unset, adding 3 stores 3, then adding 2
    // stores 5, and adding -1 leaves 4.
    db.Run("INSERT INTO battle_room_counters (room, key, value) VALUES (?, ?, ?) "
           "ON CONFLICT (room, key) DO UPDATE SET value = value + excluded.value",
           room, key, delta);
}
