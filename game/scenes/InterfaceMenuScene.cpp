#include "game/scenes/InterfaceMenuScene.h"

#include "engine/Engine.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/AccountMenuParts.h"
#include "game/scenes/FoundationScenes.h"
#include "ui/RectTransform.h"

namespace {
void BuildInterfaceMenu() {
    GameObject *canvas = CreateCanvas("Canvas")->gameObject();
    NoConnectionOverlay(canvas->transform());
    GameObject *over = canvas->transform()->Find("Windows over")->gameObject();
    GameObject *blank = GameObject::Create("blank", over->transform());
    GameObject *notification = GameObject::Create("WinNotif", over->transform());
    notification->SetActive(false);

    GameObject *menu = GameObject::Create("Menu");
    GeneralMenu *general = menu->AddComponent<GeneralMenu>();
    general->avatarSprites = AvatarSprites();
    const char *screenNames[] = {"GeneralUI", "ShopUI",      "MarketUI", "EditUI",
                                 "RewardUI",  "LiderbordUI", "ClanUI",   "ProfilUI"};
    for (size_t i = 0; i < general->screens.size(); ++i) {
        GameObject *screen = GameObject::Create(screenNames[i], canvas->transform());
        screen->SetActive(i == 0);
        general->screens[i] = screen;
    }
    EditMenu *edit = menu->AddComponent<EditMenu>();
    edit->blankWindow = blank;
    edit->WinNotif = notification;
    for (int i = 0; i < 7; ++i) {
        GameObject *panel = GameObject::Create("message " + std::to_string(i), notification->transform());
        panel->SetActive(false);
        edit->chieldWin.push_back(panel);
    }
    BuildAccountMenuParts(canvas->transform(), over->transform(), edit);
}
} // namespace

void RegisterAccountScenes() {
    SceneManager::RegisterScene("interface menu", BuildInterfaceMenu);
}
