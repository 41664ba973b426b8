#pragma once
#include <string>

#include "engine/Component.h"

// Gives its tank the screen overlays when the tank starts: the name plate, the health bar and, for every
// tank but the local player's, the off-screen marker, each bound by the message "SetTarget".
class TankOverlays : public Component {
public:
    std::string playerUIPrefab = "PlayerUI";
    std::string healthUIPrefab = "HealthUI";
    std::string targetMarksPrefab = "TargetMarks";

    void Start() override;
};
