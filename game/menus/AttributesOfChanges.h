#pragma once
#include "engine/Component.h"
#include "game/account/PlayerDataAll.h"
#include "game/account/Statistic.h"

// The menu hub. So far it holds the profile sections and draws them when the menu opens.
class AttributesOfChanges : public Component {
public:
    PlayerDataAll playerData_section;
    Statistic statistic_section;

    void Start() override;
};
