#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

// Holds the main menu's other-player card window and its two buttons.
class WindowsOverMenu : public Component {
public:
    Ref<GameObject> player_info;
    Ref<GameObject> btn_back_player_info;
    Ref<GameObject> btn_enemy_clan_wars;

    // The card's close action: hides the window and both buttons.
    void CLosePlayerInfo();
};
