#include "game/menus/GeneralMenu.h"

#include "game/foundation/StaticVariables.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"

void GeneralMenu::Start() {
    LoadAvatar(StaticVariables::avatar_id);
}

void GeneralMenu::SwitchUI(int index) {
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i])
            screens[i]->SetActive(static_cast<int>(i) == index);
}

void GeneralMenu::ReloadGame() {
    SceneManager::LoadScene("loading");
}
