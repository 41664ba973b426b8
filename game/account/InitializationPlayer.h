#pragma once
#include <string>

#include "engine/Component.h"

// The login and profile-load chain of the boot scene. The boot routine hands over to StartInit; the
// configuration load calls back with its gate messages or StartLoadPlayerInfo.
class InitializationPlayer : public Component {
public:
    void StartInit();
    void MaintenanceMessage(const std::string &endDate);
    void WarningUpdateMessage();
    void StartLoadPlayerInfo();
};
