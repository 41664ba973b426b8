#pragma once
#include <vector>

#include "engine/Ref.h"

class Button;
class GameObject;
class Text;

// The menu's statistics texts and the mode buttons that the player's level unlocks.
class Statistic {
public:
    std::vector<Ref<Text>> amount_damage;
    std::vector<Ref<Text>> levels;
    std::vector<Ref<Text>> wins;
    std::vector<Ref<Text>> losses;
    std::vector<Ref<Text>> gunsMade;
    std::vector<Ref<Text>> gunsSold;
    std::vector<Ref<Text>> upgradeProcess;
    Ref<Button> teamBtn;
    Ref<Button> dmBtn;
    std::vector<Ref<GameObject>> iconLock; // 0 over teamBtn, 1 over dmBtn

    static constexpr int TeamLevel = 2;
    static constexpr int DmLevel = 4;

    void LoadText();
    // Unlocks only; the scene starts locked.
    void LoadModeGame();
};
