/*
 * Runs one battle on each client, from seeding the room's counters to reporting the result. Start
 * leads through delayed calls to CreatePlayer, a team setter and PlayerSpawn, while Update waits
 * for a full room or bots, starts the game and steps through rounds by the value of turn. The room
 * properties are the state clients share: with several humans the master writes them and the
 * others follow in OnRoomPropertiesChanged. Once BattleRules names a winner, GameOver saves the
 * statistics, one request at a time. The tutorial replaces this flow with numbered stages.
 */
#include "GameManager.h"

#include <algorithm>
#include <optional>

#include "BattleRules.h"
#include "GameMessages.h"
#include "RoundTimer.h"
#include "SmoothFollow.h"
#include "SpawnPoint.h"
#include "UIControllBattle.h"
#include "audio/AudioSource.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/battle/combat/NavigationAgent.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/foundation/AnsweredChanges.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/services/AnalyticsManager.h"
#include "relay/Relay.h"

namespace {
// Seconds from the moment the room counts as ready until StartGame runs. UpdateMode passes the
// same value to the camera's opening animation, so the two last equally long.
constexpr float StartDelay = 18.0f;
constexpr float StartDelayDM = 14.5f;
// More tries than this means the name list is too short for the room; the bot then takes a free name
// in list order, or keeps its default one.
constexpr int NameDraws = 64;

wire::Quat ToWire(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

// The follow script is looked up on the main camera's parent, not on the camera itself. The result
// is null without a camera, a parent or that component, so callers test it.
SmoothFollow *CameraRig() {
    Camera *camera = Camera::main();
    Transform *parent = camera ? camera->transform()->parent() : nullptr;
    return parent ? parent->gameObject()->GetComponent<SmoothFollow>() : nullptr;
}

// A one-time event whose flag stays set in memory as well, so a second battle of the same run does not
// send it again.
void SendOnce(bool AnalyticsManager::*flag, const char *setting, void (AnalyticsManager::*send)()) {
    if (AnalyticsManager *analytics = AnalyticsManager::instance)
        analytics->SendOnce(analytics->*flag, setting, send);
}

// An answer that is not an object, or has no messageValue, gives an empty text. Callers compare
// with "GOOD", so such an answer counts as refused.
std::string FunctionMessage(const FunctionResult &result) {
    return result.result.is_object() ? result.result.value("messageValue", std::string()) : std::string();
}

// An integer member of a server answer, when it holds one.
std::optional<int> AnswerInt(const FunctionResult &result, const char *name) {
    // Returning nullopt instead of 0 lets callers tell a missing number from a real zero. A number
    // sent as 3.0 is not an integer here and counts as missing.
    if (!result.result.is_object())
        return std::nullopt;
    auto found = result.result.find(name);
    if (found == result.result.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int>();
}

// The statistics as the server counted the result; the local arithmetic only when an answer lacks them.
void ApplyResult(const FunctionResult &result, const std::string &outcome, int localDamage) {
    std::optional<int> damage = AnswerInt(result, "AmountDamage");
    // The server's figure replaces the local total, while the fallback adds to it: a stored 1000
    // and 250 dealt become 1250.
    StaticVariables::AmountDamage = damage ? *damage : StaticVariables::AmountDamage + localDamage;
    std::optional<int> wins = AnswerInt(result, "Wins"), losses = AnswerInt(result, "Losses");
    // The server's pair is used only when both numbers are there; with one missing, both are
    // ignored and the outcome moves one local counter. The outcome "none" then changes neither.
    if (wins && losses) {
        StaticVariables::Wins = *wins;
        StaticVariables::Losses = *losses;
    } else if (outcome == "win") {
        ++StaticVariables::Wins;
    } else if (outcome == "loss") {
        ++StaticVariables::Losses;
    }
}
} // namespace

void GameManager::Awake() {
    instance = this;
    Relay::Client().AddListener(this, Guard());
}

void GameManager::OnDestroy() {
    // Undoes the registration made in Awake, so the relay does not keep calling an object that is
    // gone.
    Relay::Client().RemoveListener(this);
    ReleaseInstance(instance, this);
}

void GameManager::Start() {
    RelayClient &relay = Relay::Client();
    // The set-up below uses the current room without a null test, so a scene opened outside a room
    // goes back to the menu first.
    if (!relay.IsConnected() || !relay.InRoom()) {
        SceneManager::LoadScene("interface menu");
        return;
    }
    // A watchdog reload in the menu may have left this set with no controller to clear it; the next
    // exit from this map must load the menu.
    if (StableConnectionSecure::instance)
        StableConnectionSecure::instance->disconnectHappensOnReloadGame = false;
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->ResetRoundStats();
    remainTimePerTurn = RoundTimer::instance ? RoundTimer::instance->SecondsPerTurn : 5;

    const RoomState *room = relay.CurrentRoom();
    std::string match;
    if (auto it = room->customProperties.find("MatchName"); it != room->customProperties.end())
        match = it->second.Or<std::string>("");
    // The room's match name chooses the mode and the number of rounds. A name not listed here
    // leaves gmType and maxTurns as they were.
    if (match == "1x1") {
        gmType = GameModeType::Classic;
        // EndOfRound takes one off per round, so 17 falls to 0 after the seventeenth round, and
        // from then on damage decides instead of living tanks.
        maxTurns = 17;
        SendOnce(&AnalyticsManager::ready_First1x1, "ready_First1x1", &AnalyticsManager::First1x1);
    } else if (match == "team") {
        gmType = GameModeType::Team;
        maxTurns = 16;
        SendOnce(&AnalyticsManager::ready_FirstTeamDM, "ready_FirstTeamDM", &AnalyticsManager::FirstTeamDM);
    } else if (match == "dm") {
        gmType = GameModeType::DM;
        maxTurns = 26;
        SendOnce(&AnalyticsManager::ready_FirstDM, "ready_FirstDM", &AnalyticsManager::FirstDM);
    } else if (match == "Tutorial") {
        gmType = GameModeType::Tutorial;
        maxTurns = 2;
        tutorialStage = 0;
        madeTutStage = madeTutStageAdd = false;
        SendOnce(&AnalyticsManager::ready_StartTutorial, "ready_StartTutorial", &AnalyticsManager::StartTutorial);
    }

    // Sorts the map's points by owner. The spawn counters in the room are indexes into these
    // lists, and a point owned by neither Blue nor Red serves the free-for-all.
    for (SpawnPoint *point : FindObjectsOfType<SpawnPoint>()) {
        allSpawnPoints.emplace_back(point);
        if (point->owner == Team::Blue)
            allBlueSpawnPoints.emplace_back(point);
        else if (point->owner == Team::Red)
            allRedSpawnPoints.emplace_back(point);
        else
            allNoneSpawnPoints.emplace_back(point);
    }

    waitingTimer = waitingPlayerTime;
    gameWithBots = false;
    Invoke("CreatePlayer", 0.5f, &GameManager::CreatePlayer);

    // Only the master seeds the counters; if every client did, a late one would overwrite values
    // already in use.
    if (relay.IsMasterClient()) {
        int size = room->maxPlayers;
        wire::PropertyMap seed;
        if (gmType == GameModeType::Classic || gmType == GameModeType::Team) {
            seed["BlueSpawnPointNumber"] = int32_t(Random::Range(0, static_cast<int>(allBlueSpawnPoints.size())));
            seed["RedSpawnPointNumber"] = int32_t(Random::Range(0, static_cast<int>(allRedSpawnPoints.size())));
            seed["BlueTeamDamage"] = int32_t(0);
            seed["RedTeamDamage"] = int32_t(0);
            // Living counts start at the number of seats, before any tank exists: a room for 6
            // gets 3 and 3. Starting from 0 would make CheckGameOver see an empty side and end the
            // battle at once.
            seed["RedTeamPlayers"] = int32_t(size / 2);
            seed["BlueTeamPlayers"] = int32_t(size / 2);
        } else if (gmType == GameModeType::DM) {
            seed["SpawnPointNumber"] = int32_t(Random::Range(0, static_cast<int>(allNoneSpawnPoints.size())));
            seed["Players"] = int32_t(size);
        }
        seed["Turns"] = int32_t(maxTurns);
        relay.SetRoomProperties(seed);
        currentTurns = maxTurns;
    } else {
        // This reads 0 when the master's seed has not arrived yet. CountersKnown keeps that 0 from
        // being taken for the end of the battle, and OnRoomPropertiesChanged brings the real
        // number.
        currentTurns = GetRoomProperties("Turns");
    }
    if (UIControllBattle *screen = FindObjectOfType<UIControllBattle>())
        screen->ModeUI();
}

// ---- set-up ----

void GameManager::CreatePlayer() {
    // The loadout is published first, then a side is chosen. Each team setter queues PlayerSpawn,
    // so the tank itself appears half a second after the team is set.
    SetCustomPlayerProperties();
    RelayClient &relay = Relay::Client();
    auto count = [&](Team t) { return relay.PlayersOfTeam(static_cast<uint8_t>(t)).size(); };
    switch (gmType) {
    case GameModeType::Classic:
        if (count(Team::Blue) != 0)
            SetRedTeam();
        else
            SetBlueTeam();
        [[fallthrough]];
    case GameModeType::Team:
        // Red is taken only when it is strictly smaller: 1 red against 2 blue gives Red, while 2
        // against 2 gives Blue. Bots are not in these counts, which come from the relay's player
        // list.
        if (count(Team::Red) < count(Team::Blue))
            SetRedTeam();
        else
            SetBlueTeam();
        break;
    case GameModeType::DM:
        SetNoneTeam();
        break;
    // The modes without a case of their own, the tutorial among them, put the local player on
    // Blue.
    default:
        SetBlueTeam();
        break;
    }
}

void GameManager::SetCustomPlayerProperties() {
    RelayClient &relay = Relay::Client();
    if (!relay.LocalPlayer())
        return;
    const AssetManager *a = AssetManager::instance;
    // Reads one AssetManager member through a member pointer and converts it to the integer type
    // the relay carries. Without an AssetManager every such value is 0, so the full set of keys is
    // still published.
    auto v = [a](auto AssetManager::*member) { return a ? static_cast<int32_t>(a->*member) : int32_t(0); };
    // Besides the loadout this resets the player's battle record. Alive must be 1 from the start:
    // the free-for-all rule and OnRoomPlayerLeft both read it to tell a living tank from a lost
    // one.
    relay.SetLocalPlayerProperties({
        {"TowerType", v(&AssetManager::currentBaseTowerType)},
        {"TowerTypeUpgrade", v(&AssetManager::currentUpgradeTowerType_1)},
        {"TowerTypeUpgrade2", v(&AssetManager::currentUpgradeTowerType_2)},
        {"BulletTypeUpgrade1", v(&AssetManager::currentBulletUpgradeType_1)},
        {"BulletTypeUpgrade2", v(&AssetManager::currentBulletUpgradeType_2)},
        {"premiumDamage", v(&AssetManager::currentPremiumDamage)},
        {"premiumRateOfFire", v(&AssetManager::currentPremiumRateOfFire)},
        {"premiumRange", v(&AssetManager::currentPremiumRange)},
        {"TankType", v(&AssetManager::currentTankType)},
        {"TankLevel", v(&AssetManager::currentTankLevel)},
        {"IconID", int32_t(StaticVariables::avatar_id)},
        {"Region", StaticVariables::region_name},
        {"DamageAmount", int32_t(0)},
        {"Kills", int32_t(0)},
        {"Alive", int32_t(1)},
    });
}

// PlayerSpawn reads the team back from the relay to choose the spawn list, so SetTeam has to come
// first. The half second between them gives the new value time to settle.
void GameManager::SetBlueTeam() {
    Relay::Client().SetTeam(static_cast<uint8_t>(Team::Blue));
    Invoke("PlayerSpawn", 0.5f, &GameManager::PlayerSpawn);
}

void GameManager::SetRedTeam() {
    Relay::Client().SetTeam(static_cast<uint8_t>(Team::Red));
    Invoke("PlayerSpawn", 0.5f, &GameManager::PlayerSpawn);
}

void GameManager::SetNoneTeam() {
    Relay::Client().SetTeam(static_cast<uint8_t>(Team::None));
    Invoke("PlayerSpawn", 0.5f, &GameManager::PlayerSpawn);
}

namespace {
// Where a side spawns: its list of points, the room property that holds the next index, and the
// facing. The list is only pointed to and belongs to the GameManager, so a choice must not outlive
// it.
struct SpawnChoice {
    const std::vector<Ref<SpawnPoint>> *points;
    std::string counter;
    Quaternion rotation;
};

// Red is turned half a circle around the vertical axis, so the two sides face opposite ways. A
// tank without a team uses the neutral list and keeps the default facing.
SpawnChoice ChooseSpawn(GameManager &gm, Team team) {
    if (team == Team::Red)
        return {&gm.allRedSpawnPoints, "RedSpawnPointNumber", Quaternion::Euler(0, -180, 0)};
    if (team == Team::Blue)
        return {&gm.allBlueSpawnPoints, "BlueSpawnPointNumber", Quaternion::identity()};
    return {&gm.allNoneSpawnPoints, "SpawnPointNumber", Quaternion::identity()};
}

// The point at the side's counter (clamped to the list); the counter moves on to the next point.
std::optional<Vector3> TakeSpawnPoint(GameManager &gm, const SpawnChoice &choice) {
    const auto &points = *choice.points;
    if (points.empty()) {
        Log::Error("No spawn point for " + choice.counter + " on this map");
        return std::nullopt;
    }
    int last = static_cast<int>(points.size()) - 1;
    // With 4 points the last index is 3, so a counter of 3 takes point 3 and wraps to 0, and a
    // stray 9 is clamped to 3 and wraps as well.
    int index = std::clamp(gm.GetRoomProperties(choice.counter), 0, last);
    // A reference whose point no longer exists gives the world origin instead of failing.
    Vector3 position = points[index] ? points[index]->transform()->position() : Vector3();
    if (gm.GetRoomProperties(choice.counter) < last)
        gm.AddRoomProperties(choice.counter, 1);
    else
        gm.SetRoomProperties(choice.counter, 0);
    return position;
}

// Puts a freshly created object on height 0 whatever the height of its spawn point, keeping x and
// z. An id without an object is ignored.
void Ground(int32_t viewId) {
    if (GameObject *go = NetView::Find(viewId)) {
        Vector3 p = go->transform()->position();
        go->transform()->SetPosition(Vector3(p.x, 0, p.z));
    }
}
} // namespace

void GameManager::PlayerSpawn() {
    // With a local tank already present, a second queued call stops here, before it could create
    // another tank or move the spawn counter on.
    if (TankController::LocalPlayerInstance) {
        Log::Info("Ignoring scene load for " + SceneManager::ActiveSceneName());
        return;
    }
    RelayClient &relay = Relay::Client();
    SpawnChoice choice = ChooseSpawn(*this, static_cast<Team>(relay.GetTeam(relay.LocalActor())));
    std::optional<Vector3> position = TakeSpawnPoint(*this, choice);
    if (!position)
        return;
    int32_t viewId =
        relay.Instantiate(playerTemplate, {position->x, position->y, position->z}, ToWire(choice.rotation), 0);
    Ground(viewId);
}

void GameManager::AddBot(StateController *brain) {
    // Only the brain and its current name are stored now; team, damage, icon and region follow
    // with the next RefreshBots.
    BotEntry entry;
    entry.brain = Ref<StateController>(brain);
    entry.nickName = brain->nickName;
    botsList.push_back(entry);
}

void GameManager::RefreshBots() {
    // Copies each live brain's data into its entry. An entry whose brain is gone keeps its last
    // values, so a destroyed bot's damage still counts in CheckGameOver and its entry still holds
    // a seat.
    for (BotEntry &entry : botsList)
        if (StateController *brain = entry.brain.get()) {
            entry.nickName = brain->nickName;
            entry.team = brain->team;
            entry.damageAmount = brain->damageAmount;
            entry.iconId = brain->iconId;
            entry.region = brain->region;
        }
}

void GameManager::PlayWithBots() {
    RelayClient &relay = Relay::Client();
    const RoomState *room = relay.CurrentRoom();
    if (!room)
        return;
    // Bots already placed (by a master that has since left) hold their places too.
    int freePlaces = room->maxPlayers - room->PlayerCount() - static_cast<int>(botsList.size());
    // In a room for 6 with 2 humans and 1 bot already placed, 3 places are left. A full room needs
    // nothing.
    if (freePlaces <= 0)
        return;
    size_t blue = relay.PlayersOfTeam(static_cast<uint8_t>(Team::Blue)).size();
    size_t red = relay.PlayersOfTeam(static_cast<uint8_t>(Team::Red)).size();
    for (int i = 0; i < freePlaces; ++i) {
        Team team = Team::None;
        if (gmType != GameModeType::DM) {
            // Fills the smaller side, and Red on a tie. One blue human and 5 free places give Red,
            // Red, Blue, Red, Blue, which ends at 3 against 3. In free-for-all the team stays
            // None.
            if (blue < red) {
                team = Team::Blue;
                ++blue;
            } else {
                team = Team::Red;
                ++red;
            }
        }
        SpawnChoice choice = ChooseSpawn(*this, team);
        std::optional<Vector3> position = TakeSpawnPoint(*this, choice);
        // A missing spawn point stops the whole filling, since the same list would fail again.
        // Bots placed so far remain.
        if (!position)
            return;
        int32_t viewId = relay.InstantiateRoomObject(botTemplate, {position->x, position->y, position->z},
                                                     ToWire(choice.rotation), 0);
        GameObject *bot = NetView::Find(viewId);
        StateController *brain = bot ? bot->GetComponent<StateController>() : nullptr;
        if (!brain)
            continue;
        // Brings the entries' names up to date before the uniqueness test below reads them.
        RefreshBots();
        auto taken = [&](const std::string &name) {
            return std::any_of(botsList.begin(), botsList.end(), [&](const BotEntry &e) { return e.nickName == name; });
        };
        const auto &names = botNames.nickNames;
        std::string name;
        if (!names.empty()) {
            // One draw and up to 63 repeats make the 64 tries. If the last name is taken too, the
            // list is searched from its start for a free one, so a long run of unlucky draws still
            // ends in a unique name when one exists.
            name = names[Random::Range(0, static_cast<int>(names.size()))];
            for (int draw = 1; taken(name) && draw < NameDraws; ++draw)
                name = names[Random::Range(0, static_cast<int>(names.size()))];
            if (taken(name)) {
                auto free = std::find_if(names.begin(), names.end(), [&](const std::string &n) { return !taken(n); });
                name = free == names.end() ? "" : *free;
                Log::Warning("Bot names: the list holds too few names for this room");
            }
        }
        // The name and team are set here and copied into the entries right after. Without that
        // second refresh the entry would still show the name from before the set-up.
        brain->SetupAI(true, team, name);
        RefreshBots();
        Ground(viewId);
    }
}

// ---- room properties ----

int GameManager::GetRoomProperties(const std::string &properties) const {
    // No room and an absent property both read as 0, so a 0 from here does not prove that the
    // counter was ever written. Where that matters, CountersKnown is asked first.
    const RoomState *room = Relay::Client().CurrentRoom();
    if (!room)
        return 0;
    auto it = room->customProperties.find(properties);
    return it == room->customProperties.end() ? 0 : it->second.Or<int32_t>(0);
}

void GameManager::SetRoomProperties(const std::string &properties, int scoreToSet) {
    Relay::Client().SetRoomProperties({{properties, int32_t(scoreToSet)}});
}

void GameManager::AddRoomProperties(const std::string &properties, int scoreToAddToCurrent) {
    Relay::Client().AddRoomInt(properties, scoreToAddToCurrent);
}

// Picks the room counter that a lost tank is taken from. Free-for-all has one shared counter, and
// a player without a team falls back to it in the other modes.
std::string GameManager::LivingCountKey(Team team, GameModeType mode) {
    if (mode == GameModeType::DM || team == Team::None)
        return "Players";
    return team == Team::Red ? "RedTeamPlayers" : "BlueTeamPlayers";
}

int GameManager::LocalInt(const std::string &key, int fallback) const {
    const wire::PropertyMap &props = Relay::Client().LocalPlayerProperties();
    auto it = props.find(key);
    return it == props.end() ? fallback : it->second.Or<int32_t>(fallback);
}

// Bots are not part of PlayerCount, so one human among bots counts as alone. That client then ends
// and starts the rounds itself, with no master to wait for.
bool GameManager::SeveralHumans() const {
    const RoomState *room = Relay::Client().CurrentRoom();
    return room && room->PlayerCount() > 1;
}

// Missing counters would read as 0, which the rules take for an empty side or for rounds that have
// run out. Until all counters of the mode are present, CheckGameOver decides nothing.
bool GameManager::CountersKnown() const {
    const RoomState *room = Relay::Client().CurrentRoom();
    if (!room || !room->HasProperty("Turns"))
        return false;
    if (gmType == GameModeType::DM)
        return room->HasProperty("Players");
    return room->HasProperty("RedTeamPlayers") && room->HasProperty("BlueTeamPlayers") &&
           room->HasProperty("RedTeamDamage") && room->HasProperty("BlueTeamDamage");
}

// ---- frame ----

void GameManager::Update() {
    // The mode updates use the current room without a null test, so nothing may run once the room
    // is left.
    if (!Relay::Client().InRoom())
        return;
    // Refreshed before the mode runs, so a battle ending in this frame is judged on the bots'
    // latest damage.
    RefreshBots();
    switch (gmType) {
    case GameModeType::Classic:
        UpdateClassicMode();
        break;
    case GameModeType::Team:
        UpdateTeamMode();
        break;
    case GameModeType::DM:
        UpdateDMMode();
        break;
    case GameModeType::Tutorial:
        UpdateTutorialMode();
        // The tutorial leaves here, so a kill made in it does not send the first-kill event below.
        return;
    default:
        return;
    }
    AnalyticsManager *analytics = AnalyticsManager::instance;
    if (analytics && !analytics->ready_FirstMurder && LocalInt("Kills", 0) > 0)
        SendOnce(&AnalyticsManager::ready_FirstMurder, "ready_FirstMurder", &AnalyticsManager::FirstMurder);
}

void GameManager::PlayClip(const AudioClipPtr &clip) {
    if (AudioSource *source = GetComponent<AudioSource>(); source && clip)
        source->PlayOneShot(clip);
}

void GameManager::UpdateClassicMode() {
    UpdateMode(StartDelay);
}

void GameManager::UpdateTeamMode() {
    UpdateMode(StartDelay);
}

void GameManager::UpdateDMMode() {
    UpdateMode(StartDelayDM);
}

void GameManager::WaitForPlayers() {
    const RoomState *room = Relay::Client().CurrentRoom();
    // Waiting is over for good once the countdown is running, the game has begun or bots were
    // called in.
    if (isGamePreStarted || isGameStarted || gameWithBots)
        return;
    if (room->PlayerCount() + static_cast<int>(botsList.size()) >= room->maxPlayers)
        return;
    isGameRun = false;
    // The wait ends at 3.5, not at 0: a setting of 4.5 seconds lets real players join for about
    // one second.
    if (waitingTimer > 3.5f) {
        waitingTimer -= Time::deltaTime;
    } else {
        // Each client sets the flag when its own timer runs down, but only the master places bots;
        // otherwise every client would fill the same seats. The flag also lets UpdateMode go ahead
        // before the new bots show up in the count.
        gameWithBots = true;
        if (Relay::Client().IsMasterClient())
            PlayWithBots();
    }
}

void GameManager::UpdateMode(float startDelay) {
    if (isGameOver)
        return;
    // Runs before the room is counted, so bots placed in this frame are already included in the
    // sum below.
    WaitForPlayers();
    const RoomState *room = Relay::Client().CurrentRoom();
    bool full = room->PlayerCount() + static_cast<int>(botsList.size()) >= room->maxPlayers;
    if ((full || gameWithBots) && !isGamePreStarted) {
        Invoke("StartGame", startDelay, &GameManager::StartGame);
        // Keeps the condition from holding again next frame, which would queue StartGame once per
        // frame.
        isGamePreStarted = true;
        if (SmoothFollow *rig = CameraRig())
            rig->PlayPreBattleCameraAnimation(startDelay);
        // The seats are settled when the countdown begins, so the master closes the room to
        // newcomers.
        if (Relay::Client().IsMasterClient())
            Relay::Client().SetRoomOpen(false);
    }
    // A turn of 1 is the action phase and 2 or more means the round is over. Both need isGameRun,
    // so nothing happens here during the opening countdown.
    if (turn == 1 && isGameRun)
        ActionPhaseFrame();
    if (turn >= 2 && isGameRun)
        EndOfRound();
    // Comes after EndOfRound, so a turn count that has just reached 0 is judged in the same frame
    // and no further round end can push it below 0.
    CheckGameOver();
}

// A frame of the action phase: a pen never flicked ends its move with nothing to do this round, and the
// phase's sound plays once.
void GameManager::ActionPhaseFrame() {
    PencilManager *pen = PencilManager::instance;
    if (pen && pen->pencilObj && !pen->endMove && !pen->madeSwipe) {
        // The state is about to be overwritten with 2, so it is kept in tempState;
        // BeginRoundLocally puts it back when the next round opens.
        tempState = actionState;
        actionState = 2;
        pen->OnEndMove();
    }
    // This method runs in every frame of the phase, so the flag limits the sound to one play.
    // BeginRoundLocally clears it for the next round.
    if (!playedTimerUp) {
        playedTimerUp = true;
        PlayClip(SoundManager::instance ? SoundManager::instance->timerUp : nullptr);
    }
}

void GameManager::EndOfRound() {
    // With several humans the master alone ends a round; the others follow its "Turns" and "st".
    if (SeveralHumans() && !Relay::Client().IsMasterClient())
        return;
    // The count is taken from the room, not from the local copy, then written to both. From 17 the
    // first round end leaves 16.
    int left = GetRoomProperties("Turns") - 1;
    currentTurns = left;
    SetRoomProperties("Turns", left);
    if (GameMessages *banner = FindObjectOfType<GameMessages>()) {
        if (currentTurns == 3)
            banner->ShowMessage_3turns();
        else if (currentTurns == 1)
            banner->ShowMessage_lastTurn();
    }
    // At 0 no new round opens, and CheckGameOver compares damage instead.
    if (currentTurns >= 1)
        StartRound();
}

void GameManager::StartGame() {
    // Both flags are set before the round starts, because round starts arriving from the master
    // are ignored while isGameRun is false.
    isGameRun = true;
    isGameStarted = true;
    StartRound();
    BreakPlayerGun();
    if (GameMessages *banner = FindObjectOfType<GameMessages>())
        banner->ShowMessage_RoundStarted();
}

void GameManager::StartRound() {
    // Only the master writes a round start while several humans play; the others begin the round when it
    // arrives.
    if (SeveralHumans() && !Relay::Client().IsMasterClient()) {
        // In a battle this is reached from StartGame, so the first round opens after each client's
        // own delay. Later ones open through OnRoomPropertiesChanged.
        BeginRoundLocally();
        return;
    }
    if (RoundTimer::instance)
        RoundTimer::instance->StartRoundNow();
    BeginRoundLocally();
}

void GameManager::BeginRoundLocally() {
    playedTimerUp = false;
    AudioSource *source = GetComponent<AudioSource>();
    // In the tutorial the round timer sound stays silent until stage 7, where full rounds are
    // played.
    if (source && SoundManager::instance && (gmType != GameModeType::Tutorial || tutorialStage >= 7)) {
        source->Stop();
        source->clip = SoundManager::instance->timer;
        source->Play();
    }
    // Restores the player's chosen action, which ActionPhaseFrame may have replaced for the rest
    // of the last round.
    actionState = tempState;
    // An existing pen is kept, so opening the same round twice does not produce a second one.
    if (PencilManager *pen = PencilManager::instance; pen && !pen->pencilObj)
        pen->SpawnPencil();
    // Bots are played by the master alone, so no other client makes pens for them.
    if (Relay::Client().IsMasterClient())
        for (BotEntry &entry : botsList)
            if (StateController *brain = entry.brain.get(); brain && !brain->pencilObj)
                brain->SpawnPencil();
}

void GameManager::SetActionState(int action) {
    // Both copies change together; with only actionState set, the next round start would bring
    // back the older choice.
    actionState = tempState = action;
}

void GameManager::OnRoomPropertiesChanged(const wire::PropertyMap &changes) {
    RelayClient &relay = Relay::Client();
    // The master wrote these values and has already acted on them in EndOfRound and StartRound.
    if (relay.IsMasterClient())
        return;
    if (auto it = changes.find("Turns"); it != changes.end()) {
        int previous = currentTurns;
        currentTurns = it->second.Or<int32_t>(currentTurns);
        GameMessages *banner = FindObjectOfType<GameMessages>();
        // The banner needs a real change of the number, so receiving the same "Turns" again does
        // not repeat the message.
        if (banner && isGameRun && currentTurns != previous) {
            if (currentTurns == 3)
                banner->ShowMessage_3turns();
            else if (currentTurns == 1)
                banner->ShowMessage_lastTurn();
        }
    }
    if (auto it = changes.find("st"); it != changes.end()) {
        double start = it->second.Or<double>(0);
        // A start value different from the last one seen marks a new round. This stands after the
        // "Turns" block so that a change carrying both is checked against the new count, and a
        // count of 0 opens nothing.
        if (start != lastRoundStart && isGameRun && !isGameOver && SeveralHumans() && currentTurns >= 1)
            BeginRoundLocally();
        // Remembered even when no round was opened, so the same value cannot open one later.
        lastRoundStart = start;
    }
}

// ---- end of the battle ----

void GameManager::CheckGameOver() {
    if (isGameOver || !CountersKnown())
        return;
    std::optional<Team> result;
    // While rounds are left only living tanks count; at 0 damage decides, and both damage rules
    // always name a winner.
    if (currentTurns != 0) {
        if (gmType == GameModeType::DM)
            result = BattleRules::FreeForAllByLivingCount(GetRoomProperties("Players"), LocalInt("Alive", 0) != 0);
        else
            result = BattleRules::TeamsByLivingCounts(GetRoomProperties("RedTeamPlayers"),
                                                      GetRoomProperties("BlueTeamPlayers"));
    } else if (gmType == GameModeType::DM) {
        std::vector<int> living, bots;
        for (const PlayerState *player : Relay::Client().PlayerList()) {
            auto alive = player->customProperties.find("Alive");
            auto damage = player->customProperties.find("DamageAmount");
            // A player without an Alive entry is treated as dead and left out. A living one
            // without a damage entry takes part with 0.
            if (alive != player->customProperties.end() && alive->second.Or<int32_t>(0) != 0)
                living.push_back(damage == player->customProperties.end() ? 0 : damage->second.Or<int32_t>(0));
        }
        // Bots go in whether alive or destroyed, with the last damage RefreshBots copied for them.
        for (const BotEntry &entry : botsList)
            bots.push_back(entry.damageAmount);
        result = BattleRules::FreeForAllByDamage(LocalInt("Alive", 0) != 0, LocalInt("DamageAmount", 0), living, bots);
    } else {
        result = BattleRules::TeamsByDamage(GetRoomProperties("RedTeamDamage"), GetRoomProperties("BlueTeamDamage"));
    }
    if (result) {
        winner = *result;
        GameOver();
    }
}

void GameManager::GameOver() {
    // Set before anything is sent, so UpdateMode stops at its first line from the next frame on
    // and the result is reported once.
    isGameOver = true;
    SavePlayerStats(true);
    if (AnalyticsManager *analytics = AnalyticsManager::instance) {
        std::string mode = ModeTypeText();
        analytics->Battle_CountOfPlays(mode);
        analytics->Battle_CountOfKills(mode, LocalInt("Kills", 0));
        analytics->Battle_CountOfDamage(mode, LocalInt("DamageAmount", 0));
        // Rounds played rather than rounds left: 17 at the start and 5 remaining are reported as
        // 12.
        analytics->Battle_CountOfTurns(mode, maxTurns - currentTurns);
    }
    Log::Info("GAME OVER, WINNER: " + TeamName(winner));
}

std::string GameManager::ModeTypeText() const {
    // These labels go to the analytics and differ in case from the room's match names, "Team"
    // against "team", so the two cannot be compared directly.
    switch (gmType) {
    case GameModeType::Classic:
        return "1x1";
    case GameModeType::Team:
        return "Team";
    case GameModeType::DM:
        return "DM";
    case GameModeType::ClanBattle:
        return "ClanBattle";
    default:
        return "Tutorial";
    }
}

void GameManager::SavePlayerStats(bool onRoundEnd) {
    Log::Info(std::string("Try to save OnRoundEnd: ") + (onRoundEnd ? "True" : "False"));
    // One save runs at a time. An end-of-battle save that meets a running first save is
    // remembered, and FinishSave sends it once the answer is in.
    if (onSavingStats) {
        // Dropping the end's save would leave the server with the death's "none" and no outcome.
        if (onRoundEnd && !savedStats)
            pendingEndSave = true;
        return;
    }
    std::string outcome = "none";
    onSavingStats = true;
    if (gmType == GameModeType::DM) {
        if (onRoundEnd) {
            outcome = winner == Team::Blue ? "win" : "loss";
        } else {
            // In free-for-all a save before the end is already final: the local player has lost,
            // and Red stands for that. In the team modes the outcome stays "none", since the side
            // may still win.
            winner = Team::Red;
            outcome = "loss";
        }
    } else if (onRoundEnd) {
        Team mine = static_cast<Team>(Relay::Client().GetTeam(Relay::Client().LocalActor()));
        outcome = mine == winner ? "win" : "loss";
    }
    // Once the server has accepted the first save, only the outcome is still open. A player who
    // fell early in a team battle sends "none" with damage and kills first, then just "win" or
    // "loss" at the end.
    if (savedStats) {
        if (gmType != GameModeType::DM)
            SendUpdateFinishRound(outcome);
        return;
    }
    SendFinishRound(outcome);
}

void GameManager::SendFinishRound(const std::string &outcome) {
    int towerType = AssetManager::instance ? static_cast<int>(AssetManager::instance->currentBaseTowerType) : 0;
    nlohmann::json args{{"RoundDmg", LocalInt("DamageAmount", 0)},
                        {"RoundKills", LocalInt("Kills", 0)},
                        {"RoundRslt", outcome},
                        {"RoundGun", AssetManager::GetTowerNameByID(towerType)}};
    // The callbacks hold this reference rather than a bare pointer and test it before touching the
    // manager, since the answer can come after the scene has closed.
    Ref<GameManager> self(this);
    // The profile follows the answer even after the map has closed.
    Backend::Client().ExecuteFunction(
        "FinishRound", args,
        [self, outcome](const FunctionResult &result) {
            std::string message = FunctionMessage(result);
            Log::Info("FULL RESULT: " + message + " PlayerStats saved in back-end (1)");
            bool accepted = message == "GOOD";
            if (accepted) {
                // The damage is read straight from the relay because LocalInt needs a living
                // manager, and there may be none by now.
                const wire::PropertyMap &props = Relay::Client().LocalPlayerProperties();
                auto damage = props.find("DamageAmount");
                ApplyResult(result, outcome, damage == props.end() ? 0 : damage->second.Or<int32_t>(0));
            } else {
                // A refused result counts nothing here either; the end may still save the final one.
                Log::Warning("The battle result was refused: " + message);
            }
            if (self) {
                // Must come before FinishSave, which may start the queued end save at once; that
                // save looks at savedStats to choose between a full result and an outcome update.
                self->savedStats = accepted;
                self->FinishSave();
            }
        },
        [self](const BackendError &error) {
            // savedStats stays false after a failure, so a queued end save sends the complete
            // result again with the final outcome.
            Log::Error("Error on SavePlayerStats (1) " + error.message);
            if (self)
                self->FinishSave();
        });
}

void GameManager::SendUpdateFinishRound(const std::string &outcome) {
    Ref<GameManager> self(this);
    Backend::Client().ExecuteFunction(
        "UpdateFinishRound", nlohmann::json{{"RoundRslt", outcome}},
        [self, outcome](const FunctionResult &result) {
            std::string message = FunctionMessage(result);
            Log::Info("FULL RESULT: " + message + " PlayerStats saved in back-end (2)");
            // The damage passed is 0 because the first save has already added it; passing it again
            // would count the battle twice when the answer lacks a total.
            if (message == "GOOD")
                ApplyResult(result, outcome, 0);
            else
                Log::Warning("The battle outcome was refused: " + message);
            if (self)
                self->FinishSave();
        },
        [self](const BackendError &error) {
            Log::Error("Error on SavePlayerStats (2) " + error.message);
            if (self)
                self->FinishSave();
        });
}

void GameManager::FinishSave() {
    // Cleared first, because SavePlayerStats returns at once while a save is marked as running.
    // The pending mark is cleared before the call too, so one request leads to one repeat.
    onSavingStats = false;
    if (pendingEndSave) {
        pendingEndSave = false;
        SavePlayerStats(true);
    }
}

void GameManager::BreakPlayerGun() {
    Log::Info("Try to Break GUN -> curDur = curDur-1");
    std::string weapon = AssetManager::instance ? AssetManager::instance->currentWeaponID : "";
    Backend::Client().ExecuteFunction(
        "BreakWeapon", nlohmann::json{{"InstanceItemID", weapon}},
        [](const FunctionResult &result) {
            std::string message = FunctionMessage(result);
            Log::Info("FULL RESULT: " + message + " GUN DUR was reduced");
            if (message != "GOOD")
                return;
            std::optional<int> answered = AnswerInt(result, "currentDurability");
            // Only the first slot marked "true" is changed, then the search stops. The callback
            // uses static data alone, so it works without the manager.
            for (int slot = 0; slot < StaticVariables::SlotCount; ++slot)
                if (StaticVariables::UsedGun[slot] == "true") {
                    int &durability = StaticVariables::currentDurability[slot];
                    // The server's durability is taken when it sent one, otherwise one is
                    // subtracted locally. Either way it does not go below 0: a local 0 stays 0.
                    durability = answered ? std::max(0, *answered) : std::max(0, durability - 1);
                    break;
                }
        },
        [](const BackendError &error) { Log::Error("Can't reduce durability of player GUN " + error.message); });
}

void GameManager::GetGoldsInBattle() {
    // Without a preference object the amount sent is 0. The local balance is not raised here but
    // follows from the server's answer.
    int golds = GameCloudPreference::instance ? GameCloudPreference::instance->goldsAmount : 0;
    Backend::Client().ExecuteFunction(
        "GetGoldsInBattle", nlohmann::json{{"Golds", golds}},
        [](const FunctionResult &result) {
            // The balance the server holds after the crate; a refused crate changes nothing.
            if (FunctionMessage(result) == "GOOD")
                AnsweredChanges::Apply(result.result);
            else
                Log::Warning("The crate's gold was refused: " + FunctionMessage(result));
        },
        [](const BackendError &error) { Log::Error("Error On GetGoldsInBattle " + error.message); });
}

// ---- tutorial ----

void GameManager::SpawnTutorialBot(Team team, float x, float z, float destX, float destZ, bool brainOn) {
    GameObject *local = TankController::LocalPlayerInstance.get();
    // The coordinates passed in are offsets from the local tank. With the tank at (10, 0, 5),
    // offsets -8 and 0 place the bot at (2, 0, 5), and a destination of 0 and 6 sends it to (10,
    // 0, 11). Without a tank they count from the world origin.
    Vector3 origin = local ? local->transform()->position() : Vector3();
    int32_t viewId = Relay::Client().InstantiateRoomObject(botTemplate, {origin.x + x, origin.y, origin.z + z},
                                                           ToWire(Quaternion::identity()), 0);
    GameObject *bot = NetView::Find(viewId);
    if (!bot)
        return;
    if (StateController *brain = bot->GetComponent<StateController>()) {
        brain->SetupAI(true, team, "");
        brain->SetEnabled(brainOn);
    }
    if (NavigationAgent *agent = bot->GetComponent<NavigationAgent>())
        agent->SetDestination(Vector3(origin.x + destX, 0, origin.z + destZ));
    if (TankController *tank = bot->GetComponent<TankController>())
        tank->isTargetSet = true;
    tutorialBots.emplace_back(bot);
}

void GameManager::UpdateTutorialMode() {
    if (firstTutorialFrame) {
        firstTutorialFrame = false;
        isGameStarted = true;
        if (SmoothFollow *rig = CameraRig())
            rig->TurnOffAnimator();
    }
    // True only in the first frame of a stage, because NextTutorialStage clears the flag. Work
    // done once per stage hangs on it; the rest repeats each frame. Stages without a case do not
    // advance from here.
    bool first = !madeTutStage;
    madeTutStage = true;
    switch (tutorialStage) {
    case 1:
    case 4:
        if (first) {
            if (tutorialStage == 1)
                isGameRun = true;
            StartRound();
            // Set after StartRound so that these values override what the round start left behind:
            // the stage opens in phase 0 with 3 seconds to go.
            turn = 0;
            remainTimePerTurn = 3.0;
        } else if (turn == 1 && isGameRun && !madeTutStageAdd) {
            // The action phase lasts many frames, and without this mark each would queue another
            // stage change. Stage 1 moves on after 4 seconds, stage 4 after 2.
            madeTutStageAdd = true;
            Invoke("NextTutorialStage", tutorialStage == 1 ? 4.0f : 2.0f, &GameManager::NextTutorialStage);
        }
        break;
    case 2:
        if (first) {
            SendOnce(&AnalyticsManager::ready_CompletedFirstTutorialStage, "ready_CompletedFirstTutorialStage",
                     &AnalyticsManager::CompletedFirstTutorialStage);
            // Stages 1 and 4 share the mark, so it has to be cleared between them or stage 4 would
            // never move on.
            madeTutStageAdd = false;
            bool gunTest = false;
            if (const RoomState *room = Relay::Client().CurrentRoom())
                if (auto it = room->customProperties.find("isForGunTest"); it != room->customProperties.end())
                    gunTest = it->second.Or<std::string>("") == "true";
            // The bot's brain is switched on only outside the gun test, where the targets stand
            // without acting for themselves.
            SpawnTutorialBot(Team::Red, -8, 0, 0, 6, !gunTest);
            if (gunTest) {
                if (SmoothFollow *rig = CameraRig())
                    rig->followDamping = 999;
                // The gun test adds two more bots, but each new one takes the previous one's place
                // in tutorialBots, so the list ends with the third alone.
                tutorialBots.pop_back();
                SpawnTutorialBot(Team::Red, -1, 8, -2.5f, 4, false);
                tutorialBots.pop_back();
                SpawnTutorialBot(Team::Red, 1, 8, 2.5f, 4, false);
            }
            Invoke("NextTutorialStage", 4.0f, &GameManager::NextTutorialStage);
        }
        break;
    case 5:
        if (first) {
            SpawnTutorialBot(Team::Blue, 8, 0, 0, 4, true);
            Invoke("NextTutorialStage", 4.0f, &GameManager::NextTutorialStage);
        }
        break;
    case 7:
        if (first) {
            turn = 2;
            StartRound();
        }
        if (turn == 1 && isGameRun)
            ActionPhaseFrame();
        if (turn >= 2 && isGameRun) {
            // Unlike EndOfRound, this still opens a round at 0. From the seeded 2, round ends
            // leave 1, 0 and -1: two more rounds follow, the last-turn banner comes at 0, and -1
            // closes the stage.
            currentTurns = GetRoomProperties("Turns") - 1;
            SetRoomProperties("Turns", currentTurns);
            if (currentTurns == 0)
                if (GameMessages *banner = FindObjectOfType<GameMessages>())
                    banner->ShowMessage_lastTurn();
            if (currentTurns >= 0)
                StartRound();
            if (currentTurns == -1) {
                // Takes turn out of the finished range and puts the counters back to 0, so neither
                // the room nor the local copy keeps the -1 that served as the end mark.
                turn = 0;
                currentTurns = 0;
                SetRoomProperties("Turns", 0);
                NextTutorialStage();
            }
        }
        break;
    case 8:
        // Reached in every frame of stage 8; the event's own flag is what keeps it to one send.
        SendOnce(&AnalyticsManager::ready_TutorialComplete, "ready_TutorialComplete",
                 &AnalyticsManager::TutorialComplete);
        break;
    default:
        break;
    }
    if (tutorialStage == 9)
        isGameRun = false;
}

void GameManager::NextTutorialStage() {
    // Clearing the flag makes the next update treat the new stage as freshly entered. Stage 9 is
    // the end, so its sound is played here, where it happens once.
    madeTutStage = false;
    ++tutorialStage;
    if (tutorialStage == 9)
        PlayClip(SoundManager::instance ? SoundManager::instance->gameWIN : nullptr);
}

void GameManager::FinishTutorial() {
    PlayerPrefs::SetInt("FirstTime", 0);
    // Saved before the connection is closed and the scene replaced, so the finished tutorial is on
    // record by then.
    PlayerPrefs::Save();
    Relay::Client().Disconnect();
    SceneManager::LoadScene("loading");
}

// ---- leaving ----

void GameManager::LeaveRoom() {
    // Leaving is put off by a second. The clean-up and the return to the menu belong to
    // OnLeftRoom, which runs after the room has been left.
    Invoke("CallRelayLeaveRoom", 1.0f, &GameManager::CallRelayLeaveRoom);
}

void GameManager::CallRelayLeaveRoom() {
    Relay::Client().LeaveRoom();
}

void GameManager::OnRoomPlayerJoined(const PlayerState &player) {
    Log::Info("Player connected " + player.nickName);
    if (Relay::Client().IsMasterClient())
        Log::Info("This player is masterClient");
}

void GameManager::OnRoomPlayerLeft(const PlayerState &player) {
    Log::Info("Player disconnected " + player.nickName);
    // The departure reaches every client, so the master alone adjusts the count; otherwise one
    // lost player would be subtracted several times.
    if (!Relay::Client().IsMasterClient() || !isGameStarted)
        return;
    auto alive = player.customProperties.find("Alive");
    // Only a player still marked alive is taken off, so leaving after being destroyed does not
    // lower the side's count again.
    if (alive == player.customProperties.end() || alive->second.Or<int32_t>(0) != 1)
        return;
    auto team = player.customProperties.find(RelayClient::teamKey);
    // The side comes from the leaver's own properties. Without a team entry it is None, which
    // LivingCountKey maps to the shared "Players" counter.
    Team side = team == player.customProperties.end() ? Team::None : static_cast<Team>(team->second.Or<uint8_t>(0));
    AddRoomProperties(LivingCountKey(side, gmType), -1);
}

void GameManager::OnLeftRoom() {
    RelayClient &relay = Relay::Client();
    relay.SetTeam(static_cast<uint8_t>(Team::None));
    // Each key gets an empty value, so this battle's loadout, damage and kills are not carried
    // into the next room. They are gathered in a separate map first, so the properties do not
    // change while the loop walks over them.
    wire::PropertyMap cleared;
    for (const auto &[key, value] : relay.LocalPlayerProperties())
        cleared[key] = wire::Value();
    relay.SetLocalPlayerProperties(cleared);
    relay.SetScore(0);
    StableConnectionSecure *watchdog = StableConnectionSecure::instance;
    bool reloading = watchdog && watchdog->disconnectHappensOnReloadGame;
    Log::Info(std::string("disconnectHappensOnReloadGame: ") + (reloading ? "True" : "False"));
    // During a watchdog reload no menu is loaded from here. The flag is used up at the same time;
    // left set, it would also hold back the menu at the next ordinary exit.
    if (reloading)
        watchdog->disconnectHappensOnReloadGame = false;
    else
        SceneManager::LoadScene("interface menu");
}
