/*
 * Computes the turn from the relay's server time minus a start time shared in the room, so clients
 * agree without sending each tick. The master writes "st"; each client takes StartTime from the
 * room's change notification, or from the room itself in Awake.
 */
#include "RoundTimer.h"

#include <cmath>

#include "GameManager.h"
#include "engine/Engine.h"
#include "relay/Relay.h"

void RoundTimer::Awake() {
    instance = this;
    RelayClient &relay = Relay::Client();
    relay.AddListener(this, Guard());
    // A client that enters after the first round start finds it in the room it joined; no change
    // notification brings it.
    if (const RoomState *room = relay.CurrentRoom(); room && room->HasProperty("st"))
        StartTime = room->customProperties.at("st").Or<double>(StartTime);
}

void RoundTimer::OnDestroy() {
    Relay::Client().RemoveListener(this);
    ReleaseInstance(instance, this);
}

void RoundTimer::Update() {
    RelayClient &relay = Relay::Client();
    // Retries every frame on the master until the server time is known; StartRoundNow clears the
    // flag once it has written.
    if (relay.IsMasterClient() && startRoundWhenTimeIsSynced)
        StartRoundNow();
    GameManager *gm = GameManager::instance;
    if (!gm || gm->isGameOver)
        return;
    if (gm->gmType == GameModeType::Tutorial && gm->tutorialStage < 7)
        return;
    double elapsed = relay.ServerTime() - StartTime;
    // With 5 s turns and 12 s elapsed, fmod gives 2, so 3 s remain and the turn is 2; turn 0
    // covers the first five seconds.
    gm->remainTimePerTurn = SecondsPerTurn - std::fmod(elapsed, static_cast<double>(SecondsPerTurn));
    gm->turn = static_cast<int>(elapsed / SecondsPerTurn);
}

void RoundTimer::StartRoundNow() {
    RelayClient &relay = Relay::Client();
    double now = relay.ServerTime();
    if (now < 0.0001) {
        startRoundWhenTimeIsSynced = true;
        return;
    }
    startRoundWhenTimeIsSynced = false;
    // StartTime is left alone here, so the master follows the same notification path as the
    // others.
    relay.SetRoomProperties({{"st", now}});
}

void RoundTimer::OnRoomPropertiesChanged(const wire::PropertyMap &changes) {
    if (auto it = changes.find("st"); it != changes.end())
        StartTime = it->second.Or<double>(StartTime);
}

void RoundTimer::OnMasterClientSwitched(const PlayerState &) {
    const RoomState *room = Relay::Client().CurrentRoom();
    // A round already started keeps its clock when the master changes.
    if (room && !room->HasProperty("st")) {
        Log::Info("The new master starts a new round, cause we didn't start yet.");
        StartRoundNow();
    }
}
