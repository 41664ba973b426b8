#pragma once
#include <array>
#include <vector>

#include "engine/Ref.h"

class Button;
class GameObject;
class Text;

// The player's seven statistics as texts, and the mode buttons that open with the level. A plain
// section of the menu hub.
class Statistic {
public:
    std::vector<Ref<Text>> amount_damage, levels, wins, losses, gunsMade, gunsSold, upgradeProcess;
    Ref<Button> teamBtn;
    Ref<Button> dmBtn;
    std::array<Ref<GameObject>, 2> iconLock; // over teamBtn, over dmBtn

    void LoadText();
    // Team battles from level 2, free-for-all from level 4; nothing is locked again.
    void LoadModeGame();
};
