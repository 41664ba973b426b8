#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/menus/Statistic.h"

class Text;

// The menu's way into a battle while the full menu hub is not there: shows the player's name and
// statistics and unlocks the mode buttons by level when the menu starts.
class MenuBattleEntry : public Component {
public:
    std::vector<Ref<Text>> player_name;
    Statistic statistic_section;

    void Start() override;
};
