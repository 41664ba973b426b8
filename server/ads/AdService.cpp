/*
 * Keeps each player's open views and unused completions in memory. OpenView records a view with
 * its start time, FinishView removes it and, if enough time has passed, files a completion, and
 * TakeCompletion spends one. Old entries are dropped when a call touches the player's record, so
 * no timer is needed. One mutex guards the players and the view counter; Expire and Player expect
 * the caller to hold it.
 */
#include "AdService.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Unguessable, so that one player cannot finish another's view by its id.
std::string NewViewId(uint64_t serial) {
    // The device is shared by every AdService in the process, while the service's own mutex is per
    // object, so it needs this separate lock.
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    static const char digits[] = "0123456789abcdef";
    std::string id = std::to_string(serial) + "-";
    // Four 32-bit words at 4 bits a digit give 32 hex digits. With a serial of at most 20 digits
    // and the dash, an id has at most 53 characters, within MaxViewIdLength.
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int d = 0; d < 8; ++d, word >>= 4)
            id += digits[word & 15];
    }
    return id;
}
} // namespace

AdService::AdService(AdServiceOptions options) : options(std::move(options)) {
    // The parameter hides the member and has been moved from, so this-> is needed to reach the
    // stored options.
    if (!this->options.clock)
        this->options.clock = SteadySeconds;
}

double AdService::Now() const {
    return options.clock();
}

void AdService::Expire(PlayerRecord &player, double now) {
    std::erase_if(player.open, [&](const OpenRecord &r) { return now - r.openedAt > options.viewLifetime; });
    for (auto it = player.completed.begin(); it != player.completed.end();) {
        std::erase_if(it->second, [&](double at) { return now - at > options.completionLifetime; });
        // A placement left with no completions loses its map entry too; erase returns the next
        // iterator, which keeps the loop valid.
        it = it->second.empty() ? player.completed.erase(it) : std::next(it);
    }
}

// Finds or creates a record, for the calls that may add something. The others use find, so asking
// about an unknown player never takes a place in the map or pushes another player out.
AdService::PlayerRecord &AdService::Player(const std::string &playerId, double now) {
    auto found = players.find(playerId);
    if (found == players.end()) {
        if (players.size() >= options.maxPlayers) {
            auto idle = std::min_element(players.begin(), players.end(), [](const auto &a, const auto &b) {
                return a.second.lastSeen < b.second.lastSeen;
            });
            players.erase(idle);
        }
        found = players.emplace(playerId, PlayerRecord{}).first;
    }
    found->second.lastSeen = now;
    Expire(found->second, now);
    return found->second;
}

std::optional<AdService::View> AdService::OpenView(const std::string &playerId, const std::string &placement) {
    // Checked before Player is called, so a placement that is not served creates no record.
    if (std::find(options.placements.begin(), options.placements.end(), placement) == options.placements.end())
        return std::nullopt;
    std::lock_guard lock(mutex);
    double now = Now();
    PlayerRecord &player = Player(playerId, now);
    // With a limit of 1, the view still open is dropped here, and a later FinishView for it
    // answers Unknown.
    while (!player.open.empty() && player.open.size() >= options.maxOpenViews)
        player.open.pop_front();
    View view{NewViewId(nextView++), placement, options.videoSeconds};
    player.open.push_back({view, now});
    return view;
}

AdService::Finish AdService::FinishView(const std::string &playerId, const std::string &viewId, bool watched) {
    std::lock_guard lock(mutex);
    auto found = players.find(playerId);
    if (found == players.end())
        return Finish::Unknown;
    double now = Now();
    PlayerRecord &player = found->second;
    Expire(player, now);
    auto view = std::find_if(player.open.begin(), player.open.end(),
                             [&](const OpenRecord &r) { return r.view.id == viewId; });
    if (view == player.open.end())
        return Finish::Unknown;
    // Copied because erase invalidates the iterator. Erasing ahead of the checks below means a
    // view can be reported once only: after TooEarly the player has to open a new one.
    OpenRecord record = *view;
    player.open.erase(view);
    if (!watched)
        return Finish::Skipped;
    // For a 3 second video opened at 100, a report at 102.9 is too early and one at 103 completes.
    if (now - record.openedAt < record.view.seconds)
        return Finish::TooEarly;
    std::deque<double> &kept = player.completed[record.view.placement];
    while (!kept.empty() && kept.size() >= options.maxCompletions)
        kept.pop_front();
    kept.push_back(now);
    return Finish::Completed;
}

bool AdService::TakeCompletion(const std::string &playerId, const std::string &placement) {
    std::lock_guard lock(mutex);
    auto found = players.find(playerId);
    if (found == players.end())
        return false;
    // Must come before the lookup, since it may erase the very entry that the iterator would point
    // to.
    Expire(found->second, Now());
    auto kept = found->second.completed.find(placement);
    if (kept == found->second.completed.end() || kept->second.empty())
        return false;
    kept->second.pop_front();
    return true;
}

void AdService::ReturnCompletion(const std::string &playerId, const std::string &placement) {
    std::lock_guard lock(mutex);
    double now = Now();
    std::deque<double> &kept = Player(playerId, now).completed[placement];
    // Put at the front, so it is the next one taken, and stamped with the present time, so its
    // lifetime starts afresh. If newer completions have filled the limit meanwhile, it is dropped.
    if (kept.size() < options.maxCompletions)
        kept.push_front(now);
}

size_t AdService::Completions(const std::string &playerId, const std::string &placement) {
    std::lock_guard lock(mutex);
    auto found = players.find(playerId);
    if (found == players.end())
        return 0;
    Expire(found->second, Now());
    auto kept = found->second.completed.find(placement);
    return kept == found->second.completed.end() ? 0 : kept->second.size();
}
