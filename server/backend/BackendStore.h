#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SqliteDatabase.h"

struct AccountRecord {
    int64_t seq = 0;
    std::string playerId;
    std::string displayName;
    int64_t created = 0;
    bool banned = false;
};

struct UserDataRecord {
    std::string value;
    bool isPublic = false;
};

struct LeaderboardRow {
    int64_t position = 0;
    std::string playerId;
    std::string displayName;
    int value = 0;
};

struct ItemRecord {
    int64_t seq = 0;
    std::string instanceId;
    std::string itemId;
    std::map<std::string, std::string> customData;
};

struct CatalogRecord {
    std::string itemId;
    std::string displayName;
    std::vector<std::pair<std::string, int>> prices; // by currency code, in code order
};

struct NewsRecord {
    std::string title;
    std::string body;
    int64_t date = 0;
};

// Typed reads and writes of the backend's data over one SQLite connection. The writer's store brings the
// schema up to date; read-only stores read beside it. Callers serialise the use of one store and open the
// transactions; the store only runs statements. Accounts are addressed by their row number.
class BackendStore {
public:
    explicit BackendStore(const std::string &path, SqliteDatabase::Access access = SqliteDatabase::Access::ReadWrite);

    SqliteDatabase &Database() { return db; }

    // What this store was asked to change that a ranking follows: statistics (account, name) and the
    // accounts whose ban changed, since the last take. Whether the change was kept is read back from the
    // store once its transaction has ended.
    struct Touched {
        std::vector<std::pair<int64_t, std::string>> statistics;
        std::vector<int64_t> bans;
        bool Empty() const { return statistics.empty() && bans.empty(); }
    };
    Touched TakeTouched();

    std::optional<AccountRecord> FindAccount(int64_t seq);
    std::optional<AccountRecord> FindAccountByDevice(const std::string &deviceId);
    std::optional<AccountRecord> FindAccountByPlayer(const std::string &playerId);
    // New accounts start with every currency at 0 and their player id as display name.
    AccountRecord CreateAccount(const std::string &deviceId, int64_t now);
    bool DisplayNameTaken(const std::string &name, int64_t exceptAccount);
    void SetDisplayName(int64_t account, const std::string &name);
    void SetBanned(int64_t account, bool banned);

    // Empty keys: every key.
    std::map<std::string, UserDataRecord> UserData(int64_t account, const std::vector<std::string> &keys,
                                                   bool publicOnly);
    void SetUserData(int64_t account, const std::string &key, const std::string &value, bool isPublic, int64_t now);

    // Empty names: every statistic.
    std::map<std::string, int> Statistics(int64_t account, const std::vector<std::string> &names);
    std::optional<int> Statistic(int64_t account, const std::string &name);
    void SetStatistic(int64_t account, const std::string &name, int value);
    // Every (account, value) of one statistic, for ranking it; banned accounts included.
    std::vector<std::pair<int64_t, int>> StatisticValues(const std::string &name);
    bool StatisticExists(const std::string &name);
    std::vector<int64_t> BannedAccounts();
    // The accounts of these row numbers that exist, by row number.
    std::map<int64_t, AccountRecord> Accounts(const std::vector<int64_t> &seqs);

    std::vector<std::pair<std::string, int>> Balances(int64_t account);
    int Balance(int64_t account, const std::string &code);
    // Refuses (false, nothing written) a change that would leave the balance below zero or above 32 bits.
    bool ChangeBalance(int64_t account, const std::string &code, int64_t delta);

    // Items in the order they were granted.
    std::vector<ItemRecord> Items(int64_t account);
    std::optional<ItemRecord> Item(int64_t account, const std::string &instanceId);
    ItemRecord GrantItem(int64_t account, const std::string &itemId,
                         const std::map<std::string, std::string> &customData, int64_t now);
    void SetItemData(int64_t itemSeq, const std::string &key, const std::string &value);
    bool RemoveItem(int64_t account, const std::string &instanceId);

    std::vector<CatalogRecord> Catalog();
    std::optional<CatalogRecord> CatalogItem(const std::string &itemId);
    void AddCatalogItem(const CatalogRecord &item);

    // Empty keys: every key.
    std::map<std::string, std::string> TitleData(const std::vector<std::string> &keys);
    void SetTitleData(const std::string &key, const std::string &value);

    // Newest first.
    std::vector<NewsRecord> News(int count);
    void AddNews(const NewsRecord &news);

    void RecordEvent(int64_t account, const std::string &functionName, const std::string &arguments,
                     const std::string &outcome, int64_t now);
    int64_t EventCount();

    // True while the store holds no title data and no catalog: the seed has not been loaded.
    bool TitleEmpty();

    // Counters kept per battle room (by the relay's room name) for every player of the room; 0 when unset.
    int64_t RoomCounter(const std::string &room, const std::string &key);
    void AddRoomCounter(const std::string &room, const std::string &key, int64_t delta);

private:
    std::optional<AccountRecord> ReadAccount(SqliteStatement &statement);
    std::map<std::string, std::string> ItemData(int64_t itemSeq);
    SqliteDatabase db;
    Touched touched;
};
