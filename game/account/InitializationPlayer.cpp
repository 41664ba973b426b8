#include "game/account/InitializationPlayer.h"

#include "engine/Log.h"

// The login chain itself comes with the account subsystem; until then each step only reports that
// it was reached.
void InitializationPlayer::StartInit() {
    Log::Info("InitializationPlayer::StartInit");
}

void InitializationPlayer::MaintenanceMessage(const std::string &endDate) {
    Log::Info("InitializationPlayer::MaintenanceMessage " + endDate);
}

void InitializationPlayer::WarningUpdateMessage() {
    Log::Info("InitializationPlayer::WarningUpdateMessage");
}

void InitializationPlayer::StartLoadPlayerInfo() {
    Log::Info("InitializationPlayer::StartLoadPlayerInfo");
}
