#include "Autoplay.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/NetworkManager.h"
#include "game/battle/flow/TimerUi.h"
#include "relay/Relay.h"

Autoplay *Autoplay::Create(const std::string &mode) {
    GameObject *go = GameObject::Create("Autoplay");
    DontDestroyOnLoad(go);
    Autoplay *autoplay = go->AddComponent<Autoplay>();
    autoplay->mode = mode;
    return autoplay;
}

void Autoplay::Update() {
    if (done)
        return;
    if (!pressedPlay) {
        if (SceneManager::ActiveSceneName() != "interface menu") {
            menuSince = -1.0f;
            return;
        }
        if (menuSince < 0)
            menuSince = Time::time;
        if (Time::time - menuSince >= menuSettleSeconds)
            PressPlay();
        return;
    }
    GameManager *gm = GameManager::instance;
    // The controller's own wait has begun (it counts down to 3.5 s, where the master brings in bots).
    if (gm && !waitSet && playerWaitSeconds > 0 && gm->waitingTimer > 3.5f) {
        waitSet = true;
        gm->waitingTimer = playerWaitSeconds + 3.5f;
        Log::Info("Autoplay: in the battle, waiting up to " + std::to_string(playerWaitSeconds) + " s for players");
    }
    if (const RoomState *room = Relay::Client().CurrentRoom(); gm && room) {
        humansSeen = std::max(humansSeen, room->PlayerCount());
        roomName = room->name;
    }
    TimerUi *screen = FindObjectOfType<TimerUi>();
    if (!gm || !gm->isGameOver || !screen || !screen->gameOverInfo || !screen->gameOverInfo->activeInHierarchy())
        return;
    // A free-for-all player saved at its death keeps the saving flag for the rest of the battle.
    if (gm->savedStats && (!gm->onSavingStats || gm->gmType == GameModeType::DM))
        ReportAndQuit();
}

void Autoplay::PressPlay() {
    NetworkManager *network = FindObjectOfType<NetworkManager>();
    if (!network)
        return;
    pressedPlay = true;
    Log::Info("Autoplay: " + mode + ", Play at " + std::to_string(Time::time) + " s");
    network->SetMatchProperties(mode);
    network->PlayMatch();
}

void Autoplay::ReportAndQuit() {
    done = true;
    GameManager *gm = GameManager::instance;
    RelayClient &relay = Relay::Client();
    Team mine = static_cast<Team>(relay.GetTeam(relay.LocalActor()));
    // The same decision as the saved round result: in free-for-all the winner is blue exactly when this
    // player won.
    bool won = gm->gmType == GameModeType::DM ? gm->winner == Team::Blue : gm->winner == mine;
    Log::Info(std::string("Battle over: ") + (won ? "win" : "loss") + "; side " + TeamName(mine) + ", winner " +
              TeamName(gm->winner) + ", room " + roomName + ", players " + std::to_string(humansSeen) + ", bots " +
              std::to_string(gm->botsList.size()));
    Application::Quit();
}
