#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
struct BackendError;
struct LeaderboardEntry;

// The damage leaderboard: the podium of the top three with their avatars, five leagues of
// countPerLeague rows and, when the player is in none of them, the player's own place. It loads as one
// chain of requests behind the wait overlay and shows itself when the last one has answered.
class LeaderboardMenu : public Component {
public:
    static constexpr const char *Statistic = "AmountDamage";
    static constexpr int PodiumSize = 3;

    int countPerLeague = 25;
    int playerCount = 0;
    bool IAMLOOSER = true;
    // 0 first place, 1 second, 2 third.
    std::array<Ref<GameObject>, PodiumSize> topPlayers;
    Ref<GameObject> contentBrilliant, contentGold, contentSilver, contentBronze, contentPaper;
    // Shown when the player is outside the leagues; child 0 of entry 1 is the player's own row.
    std::array<Ref<GameObject>, 2> looserLine;
    std::string goldIDplayer, silverIDplayer, bronzeIDplayer;

    void LoadLeaderBoard();
    void SuccesfullLoaded();
    // The screen is closed while its chain may still run: the chain stops, and a late answer of it changes
    // nothing, neither this board nor a later load's.
    void CancelLoad();
    bool Loading() const { return loading; }

    void LoadTopPlayers();
    void LoadGoldPlayersAvatar();
    void LoadSilverPlayersAvatar();
    void LoadBronzePlayersAvatar();
    void LoadBrilliantLB();
    void LoadGoldLB();
    void LoadSilverLB();
    void LoadBronzeLB();
    void LoadPaperLB();
    void CheckLooserScore();

private:
    // Each load has its own number; an answer for an older one is dropped.
    int loadNumber = 0;
    bool loading = false;
    // True when the answer belongs to the load under way; the others are ignored.
    bool Current(int number) const { return loading && number == loadNumber; }
    void LoadPodiumAvatar(int place, const std::string &playerId, void (LeaderboardMenu::*next)());
    void LoadLeague(GameObject *league, void (LeaderboardMenu::*next)());
    void FillPodiumRow(int place, const LeaderboardEntry &entry);
    void FillLeagueRow(GameObject *row, const LeaderboardEntry &entry);
    // Fills the name and the card loader of a row; true when it is the player's own.
    bool FillName(GameObject *row, const std::string &namePath, const std::string &buttonPath,
                  const LeaderboardEntry &entry);
    std::function<void(const BackendError &)> OnError();
};
