#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class WindowsOverMenu;

// Opens another player's card from a leaderboard row: that player's balances from a server function,
// then the name, avatar, region, level, damage and the items the player lets others see.
class Players_info_item : public Component {
public:
    std::string playerID;
    std::string nickName;
    int paper = 0, glue = 0, gold = 0, bluePrints = 0;

    WindowsOverMenu *OverMenu();
    void SelectInfoPlayer(bool state);
    void LoadPlayerDataPart1();
    void LoadPlayerDataPart2();

private:
    Ref<WindowsOverMenu> m_WindowsOverMenu;
};
