#pragma once
#include <string>
#include <vector>

#include "BattleTypes.h"
#include "audio/AudioClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/battle/combat/BotNames.h"
#include "relay/RelayListener.h"

class SpawnPoint;
class StateController;

// The battle controller of a map: the mode, the room's counters, the player's properties, side and tank,
// the wait for players and the bots, the rounds, the end of the battle and its saved result, and the
// tutorial's stages.
class GameManager : public Component, public RelayListener {
public:
    // A bot as this client has seen it; the entry outlives the bot's tank, whose damage still counts at
    // the end.
    struct BotEntry {
        Ref<StateController> brain;
        std::string nickName;
        Team team = Team::None;
        int damageAmount = 0;
        int iconId = 0;
        std::string region;
    };

    static inline GameManager *instance = nullptr;

    std::string playerTemplate = "Tank";
    std::string botTemplate = "BotTank";
    BotNames botNames;
    GameModeType gmType = GameModeType::Classic;
    bool isGameOver = false;
    bool isGameRun = false;
    bool isGameStarted = false;
    bool isGamePreStarted = false;
    int turn = 2;
    int actionState = 0;
    double remainTimePerTurn = 0;
    int maxTurns = 0;
    int currentTurns = 0;
    Team winner = Team::None;
    int tempState = 0;
    bool savedStats = false;
    bool onSavingStats = false;
    // The end's save, asked for while the death's save was still under way: sent once that one is answered,
    // so the battle's outcome is never lost to a slow backend.
    bool pendingEndSave = false;
    bool playedTimerUp = false;
    std::vector<Ref<SpawnPoint>> allSpawnPoints, allBlueSpawnPoints, allRedSpawnPoints, allNoneSpawnPoints;
    float waitingPlayerTime = 2.0f;
    float waitingTimer = 0.0f;
    bool gameWithBots = false;
    std::vector<BotEntry> botsList;
    int tutorialStage = 0;
    bool madeTutStage = false;
    bool madeTutStageAdd = false;
    std::vector<Ref<GameObject>> tutorialBots;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreatePlayer();
    void SetCustomPlayerProperties();
    void SetBlueTeam();
    void SetRedTeam();
    void SetNoneTeam();
    void PlayerSpawn();
    void PlayWithBots();
    void AddBot(StateController *brain);

    int GetRoomProperties(const std::string &properties) const;
    void SetRoomProperties(const std::string &properties, int scoreToSet);
    // Through the relay's atomic add, so hits and deaths on several clients at once all count.
    void AddRoomProperties(const std::string &properties, int scoreToAddToCurrent);
    // "RedTeamPlayers", "BlueTeamPlayers" or, in free-for-all, "Players".
    static std::string LivingCountKey(Team team, GameModeType mode);

    void UpdateClassicMode();
    void UpdateTeamMode();
    void UpdateDMMode();
    void UpdateTutorialMode();
    void StartGame();
    void StartRound();
    void SetActionState(int action);

    void CheckGameOver();
    void GameOver();
    void SavePlayerStats(bool onRoundEnd);
    void BreakPlayerGun();
    void GetGoldsInBattle();
    void NextTutorialStage();
    void FinishTutorial();

    void LeaveRoom();
    void CallRelayLeaveRoom();

    void OnLeftRoom() override;
    void OnRoomPlayerJoined(const PlayerState &player) override;
    void OnRoomPlayerLeft(const PlayerState &player) override;
    void OnRoomPropertiesChanged(const wire::PropertyMap &changes) override;

    // Text of the mode for the battle events: "1x1", "Team", "DM", "ClanBattle", "Tutorial".
    std::string ModeTypeText() const;

private:
    void UpdateMode(float startDelay);
    void WaitForPlayers();
    void EndOfRound();
    void ActionPhaseFrame();
    // What every client does when a round starts: clip, action, pens.
    void BeginRoundLocally();
    bool SeveralHumans() const;
    // Once, on this object's own audio source.
    void PlayClip(const AudioClipPtr &clip);
    // The counters the end test reads are in the room (a joiner may open its map before they arrive).
    bool CountersKnown() const;
    int LocalInt(const std::string &key, int fallback) const;
    void RefreshBots();
    void SpawnTutorialBot(Team team, float x, float z, float destX, float destZ, bool brainOn);
    void SendFinishRound(const std::string &outcome);
    void SendUpdateFinishRound(const std::string &outcome);
    // A save's answer or error: the next save may go, and an end's save that waited goes now.
    void FinishSave();

    bool firstTutorialFrame = true;
    double lastRoundStart = 0;
};
