#pragma once
#include "engine/Component.h"
#include "relay/RelayListener.h"

// The shared turn clock: every client turns the room's round start "st" into the phase and the time left
// in it.
class RoundTimer : public Component, public RelayListener {
public:
    static inline RoundTimer *instance = nullptr;

    int SecondsPerTurn = 5;
    double StartTime = 0;
    bool startRoundWhenTimeIsSynced = true;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Writes "st" = the relay's server time, or waits for that time to be known.
    void StartRoundNow();

    void OnRoomPropertiesChanged(const wire::PropertyMap &changes) override;
    void OnMasterClientSwitched(const PlayerState &newMaster) override;
};
