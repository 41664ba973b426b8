#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

// The ranking of each statistic, highest value first and equal values in account order, held in
// order-statistic trees so that a player's position and a page at any position take logarithmic time.
// SQLite's B-trees keep no counts of their subtrees: from the store alone a position is a count of every
// row ahead and a page an OFFSET walk. Banned accounts are not held, so no read has to look them up.
//
// A statistic is loaded from a read snapshot of the store the first time it is ranked, without holding the
// writer, and kept current by the writer after each of its transactions. The writer hands over the values
// as they stand after its commit; those that come while a load runs wait beside it and are applied, in
// order, on top of the snapshot, which was taken after the load was announced and so misses none of them.
// Thread-safe: reads share a lock, changes take it alone.
class LeaderboardIndex {
public:
    LeaderboardIndex();
    ~LeaderboardIndex();
    LeaderboardIndex(const LeaderboardIndex &) = delete;
    LeaderboardIndex &operator=(const LeaderboardIndex &) = delete;

    struct Entry {
        int64_t account = 0;
        int value = 0;
        int64_t position = 0; // 0-based
    };

    // A ranking of this statistic is kept or being loaded: the writer's changes to it are wanted.
    bool Has(const std::string &name) const;
    // A ranking of this statistic is ready to be read.
    bool Ready(const std::string &name) const;
    std::vector<std::string> Names() const;

    // Announces a load: the load's number when the caller is to load the statistic (take a snapshot after
    // this call and hand it to FinishLoad, or call AbandonLoad); nothing when another load or a ranking is
    // already there.
    std::optional<uint64_t> BeginLoad(const std::string &name);
    // Ranks the snapshot's values, leaving out its banned accounts, then the changes that came meanwhile.
    void FinishLoad(const std::string &name, uint64_t load, const std::vector<std::pair<int64_t, int>> &values,
                    const std::set<int64_t> &banned);
    void AbandonLoad(const std::string &name, uint64_t load);
    // Waits until another caller's load of the statistic has ended, either way.
    void WaitReady(const std::string &name) const;

    // The account's value as the store holds it after a commit; nullopt takes the account out of the ranking
    // (no value, or banned). A statistic neither kept nor being loaded is left alone: its load will read the
    // store.
    void Set(const std::string &name, int64_t account, std::optional<int> value);
    // Forgets every ranking; each is loaded again when next asked for.
    void Clear();

    // Up to count entries from position start; empty when the statistic is not loaded.
    std::vector<Entry> Page(const std::string &name, int64_t start, int count) const;
    // Up to count entries with the account in the middle, the window sliding inwards at either end of the
    // ranking; empty when the account is not ranked.
    std::vector<Entry> Around(const std::string &name, int64_t account, int count) const;

private:
    struct Board;
    mutable std::shared_mutex mutex;
    mutable std::condition_variable_any loaded;
    std::map<std::string, std::unique_ptr<Board>> boards;
    uint64_t loads = 0;
};
