/*
 * Keeps each named ranking in memory as an order-statistics tree, so positions and pages are found
 * without sorting. BeginLoad reserves a name and issues a load number; the caller then gathers the
 * values and ends with FinishLoad or AbandonLoad under that number. Changes that arrive in between
 * wait in the placeholder board and are replayed before the finished one is published. Readers
 * share one lock, changes take it exclusively, and waiters are woken whenever a load ends or the
 * boards are cleared.
 */
#include "LeaderboardIndex.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace {
// (-value, account): ascending keys are the ranking order. The value is 32-bit, so its negation fits.
using RankKey = std::pair<int64_t, int64_t>;
using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

// A value of 50 for account 7 gives (-50, 7), which sorts before (-40, 3). Equal values are
// ordered by the lower account number.
RankKey KeyOf(int64_t account, int value) {
    return {-static_cast<int64_t>(value), account};
}
} // namespace

// ranking and values must hold the same accounts: the map supplies the old value, without which
// the account's key in the tree cannot be rebuilt.
struct LeaderboardIndex::Board {
    RankTree ranking;
    std::unordered_map<int64_t, int> values;
    bool ready = false;
    uint64_t load = 0;
    // The writer's changes that came while the board was being loaded, in commit order.
    std::vector<std::pair<int64_t, std::optional<int>>> pending;

    // The value is part of the tree key, so a change is an erase of the old key and an insert of
    // the new one. nullopt takes the account out of the ranking.
    void Set(int64_t account, std::optional<int> value) {
        auto found = values.find(account);
        if (found != values.end()) {
            if (value && *value == found->second)
                return;
            ranking.erase(KeyOf(account, found->second));
            values.erase(found);
        }
        if (value) {
            ranking.insert(KeyOf(account, *value));
            values.emplace(account, *value);
        }
    }

    std::vector<Entry> Page(int64_t start, int count) const {
        std::vector<Entry> entries;
        if (start < 0 || count <= 0 || static_cast<uint64_t>(start) >= ranking.size())
            return entries;
        auto it = ranking.find_by_order(static_cast<size_t>(start));
        for (int64_t position = start; it != ranking.end() && position < start + count; ++it, ++position)
            entries.push_back({it->second, static_cast<int>(-it->first), position});
        return entries;
    }
};

LeaderboardIndex::LeaderboardIndex() = default;
LeaderboardIndex::~LeaderboardIndex() = default;

bool LeaderboardIndex::Has(const std::string &name) const {
    std::shared_lock lock(mutex);
    return boards.count(name) != 0;
}

bool LeaderboardIndex::Ready(const std::string &name) const {
    std::shared_lock lock(mutex);
    auto found = boards.find(name);
    return found != boards.end() && found->second->ready;
}

std::vector<std::string> LeaderboardIndex::Names() const {
    std::shared_lock lock(mutex);
    std::vector<std::string> names;
    for (const auto &[name, board] : boards)
        names.push_back(name);
    return names;
}

// Just the caller that adds the name gets a number; others get nullopt and can use WaitReady.
// Numbers are not reused, so if a board is cleared and begun again, the older load no longer
// matches.
std::optional<uint64_t> LeaderboardIndex::BeginLoad(const std::string &name) {
    std::unique_lock lock(mutex);
    auto [found, added] = boards.emplace(name, nullptr);
    if (!added)
        return std::nullopt;
    found->second = std::make_unique<Board>();
    found->second->load = ++loads;
    return found->second->load;
}

void LeaderboardIndex::FinishLoad(const std::string &name, uint64_t load,
                                  const std::vector<std::pair<int64_t, int>> &values, const std::set<int64_t> &banned) {
    // Built outside the lock: a large ranking takes a while, and reads of the others go on meanwhile.
    auto board = std::make_unique<Board>();
    board->values.reserve(values.size());
    for (const auto &[account, value] : values)
        if (!banned.count(account))
            board->Set(account, value);
    {
        std::unique_lock lock(mutex);
        auto found = boards.find(name);
        if (found == boards.end() || found->second->load != load)
            return; // forgotten meanwhile: the next ask loads it again
        // Replayed on top of the loaded values so that later changes win; one the load had already
        // seen just sets the same value again.
        for (const auto &[account, value] : found->second->pending)
            board->Set(account, value);
        board->ready = true;
        found->second = std::move(board);
    }
    loaded.notify_all();
}

void LeaderboardIndex::AbandonLoad(const std::string &name, uint64_t load) {
    {
        std::unique_lock lock(mutex);
        auto found = boards.find(name);
        if (found != boards.end() && found->second->load == load)
            boards.erase(found);
    }
    loaded.notify_all();
}

void LeaderboardIndex::WaitReady(const std::string &name) const {
    std::shared_lock lock(mutex);
    // A vanished board also ends the wait, or an abandoned load would block its waiters for good.
    // Callers therefore still have to check Ready.
    loaded.wait(lock, [&] {
        auto found = boards.find(name);
        return found == boards.end() || found->second->ready;
    });
}

void LeaderboardIndex::Set(const std::string &name, int64_t account, std::optional<int> value) {
    std::unique_lock lock(mutex);
    auto found = boards.find(name);
    // A change to a board nobody has asked for is dropped; a later load reads it from the store.
    if (found == boards.end())
        return;
    if (found->second->ready)
        found->second->Set(account, value);
    else
        found->second->pending.emplace_back(account, value);
}

void LeaderboardIndex::Clear() {
    {
        std::unique_lock lock(mutex);
        boards.clear();
    }
    loaded.notify_all();
}

std::vector<LeaderboardIndex::Entry> LeaderboardIndex::Page(const std::string &name, int64_t start,
                                                            int count) const {
    std::shared_lock lock(mutex);
    auto found = boards.find(name);
    return found == boards.end() || !found->second->ready ? std::vector<Entry>{} : found->second->Page(start, count);
}

std::vector<LeaderboardIndex::Entry> LeaderboardIndex::Around(const std::string &name, int64_t account,
                                                              int count) const {
    std::shared_lock lock(mutex);
    auto found = boards.find(name);
    if (found == boards.end() || !found->second->ready || count <= 0)
        return {};
    const Board &board = *found->second;
    auto value = board.values.find(account);
    if (value == board.values.end())
        return {};
    // order_of_key counts the keys before this one, which is the zero-based position.
    auto position = static_cast<int64_t>(board.ranking.order_of_key(KeyOf(account, value->second)));
    auto size = static_cast<int64_t>(board.ranking.size());
    // Centres the account, then shifts the window to stay inside the ranking. With 10 entries and
    // a count of 5, position 5 starts at 3, position 9 at min(7, 5) = 5, and position 1 at 0
    // instead of -1.
    int64_t start = std::max<int64_t>(0, std::min<int64_t>(position - (count - 1) / 2, size - count));
    return board.Page(start, count);
}
