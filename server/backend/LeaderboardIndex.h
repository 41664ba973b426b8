#pragma once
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
// row ahead and a page an OFFSET walk. A statistic is loaded from the store the first time it is ranked and
// kept current by the writer after each of its transactions. Banned accounts are not held, so no read has
// to look them up. Thread-safe: reads share a lock, changes take it alone.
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

    bool Has(const std::string &name) const;
    std::vector<std::string> Names() const;
    // Ranks one statistic from its stored values, leaving out the banned accounts; replaces an earlier load.
    void Load(const std::string &name, const std::vector<std::pair<int64_t, int>> &values,
              const std::set<int64_t> &banned);
    // The account's value of a loaded statistic as the store now holds it; nullopt takes it out of the
    // ranking (no value, or banned). A statistic not loaded is left alone: its load will read the store.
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
    std::map<std::string, std::unique_ptr<Board>> boards;
};
