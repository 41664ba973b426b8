/*
 * Switches the card and its buttons off one by one, passing over unset references.
 */
#include "game/foundation/WindowsOverMenu.h"

#include "engine/GameObject.h"

void WindowsOverMenu::CLosePlayerInfo() {
    for (const Ref<GameObject> &part : {player_info, btn_enemy_clan_wars, btn_back_player_info})
        if (GameObject *go = part.get())
            go->SetActive(false);
}
