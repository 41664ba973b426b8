#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The server side of the simulated rewarded-video network, as real networks run it beside their SDKs: a
// client's show opens a view here, the view completes only once the video's length has passed on this
// service's own clock, and each completion is kept for its player and placement until one reward function
// uses it. The backend checks completions instead of believing a client that says it watched.
//
// Every limit is per player: open views, kept completions and how long either lives. Thread-safe.
struct AdServiceOptions {
    // Seconds on the service's clock; steady time when unset.
    std::function<double()> clock;
    // How long every video runs; a view finished earlier completes nothing.
    double videoSeconds = 3.0;
    // The placements that videos are served for.
    std::vector<std::string> placements = {"OpenPen_1", "ReduceUpgradeTime", "ReduceInvestigateTime", "GetX4Reward"};
    // A player watches one video at a time: opening another forgets the view still open.
    size_t maxOpenViews = 1;
    // A player's unused completions per placement; a further one forgets the oldest.
    size_t maxCompletions = 3;
    // An open view not finished within this time is forgotten.
    double viewLifetime = 600;
    // An unused completion is forgotten after this time.
    double completionLifetime = 3600;
    // Players with views or completions kept at once; past it the longest idle player's are forgotten.
    size_t maxPlayers = 100000;
};

class AdService {
public:
    explicit AdService(AdServiceOptions options = {});

    struct View {
        std::string id;
        std::string placement;
        double seconds = 0; // the video's length
    };
    // Nothing when the placement is not served.
    std::optional<View> OpenView(const std::string &playerId, const std::string &placement);

    enum class Finish { Completed, TooEarly, Skipped, Unknown };
    // The viewer's report that the video ended (watched) or was closed before its end; either way the view
    // is over. A watched view completes only when its length has passed since it opened.
    Finish FinishView(const std::string &playerId, const std::string &viewId, bool watched);

    // Uses up the player's oldest completion of the placement; false when there is none.
    bool TakeCompletion(const std::string &playerId, const std::string &placement);
    // Gives a taken completion back, for a reward call that was refused after taking it.
    void ReturnCompletion(const std::string &playerId, const std::string &placement);

    size_t Completions(const std::string &playerId, const std::string &placement);
    double Now() const;
    const AdServiceOptions &Options() const { return options; }

    static constexpr size_t MaxViewIdLength = 64;

private:
    struct OpenRecord {
        View view;
        double openedAt = 0;
    };
    struct PlayerRecord {
        std::deque<OpenRecord> open;
        std::map<std::string, std::deque<double>> completed; // by placement: completion times, oldest first
        double lastSeen = 0;
    };
    void Expire(PlayerRecord &player, double now);
    PlayerRecord &Player(const std::string &playerId, double now);

    AdServiceOptions options;
    std::mutex mutex;
    std::map<std::string, PlayerRecord> players;
    uint64_t nextView = 1;
};
