/*
 * Shows one of two tables and hides the other, skipping unset references.
 */
#include "game/menus/social/LiderbordMenu.h"

#include "engine/GameObject.h"

void LiderbordMenu::SwitchTable(bool state) {
    if (clanTable)
        clanTable->SetActive(state);
    if (playersTable)
        playersTable->SetActive(!state);
}
