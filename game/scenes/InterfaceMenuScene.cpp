#include "game/scenes/InterfaceMenuScene.h"

#include "engine/Engine.h"
#include "game/battle/flow/NetworkManager.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/AccountMenuParts.h"
#include "game/scenes/EditorMenuParts.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/GarageMenuParts.h"
#include "game/scenes/ResearchMenuParts.h"
#include "game/scenes/HubMenuParts.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/UpgradeMenuParts.h"
#include "game/scenes/SocialMenuParts.h"
#include "game/scenes/ShopMenuParts.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// What the battle entry shows of the player; the menu hub fills it when the menu opens.
struct EntryTexts {
    Text *name = nullptr;
    Text *level = nullptr;
    Button *teamBtn = nullptr, *dmBtn = nullptr;
    GameObject *teamLock = nullptr, *dmLock = nullptr;
};

// The drawn part of the menu: title, the player's name and level, the mode buttons with their level
// locks, the play button and the loading panel of the battle entry.
EntryTexts BuildBattleEntry(Transform *canvas) {
    EntryTexts entry;
    GameObject *camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = {0.10f, 0.13f, 0.20f, 1};
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    SpriteRegistry::Register({"lock", SpriteShape::Circle, {0.2f, 0.2f, 0.25f, 0.9f}, 64, 64, 0, "L"});

    RectTransform *canvasRt = RectTransform::Of(canvas->gameObject());
    W::AddText(W::Box("Title", canvas, {0.5f, 0.88f}, {1000, 160}), 96, "menu_title", TextAnchor::MiddleCenter,
               Color::white());
    entry.name = W::AddText(W::Box("PlayerName", canvas, {0.5f, 0.76f}, {900, 90}), 56, "", TextAnchor::MiddleCenter,
                            Color::white());
    RectTransform *level = W::Box("Level", canvas, {0.5f, 0.70f}, {600, 70});
    W::AddText(W::Box("Caption", level->transform(), {0.25f, 0.5f}, {280, 70}), 44, "menu_level",
               TextAnchor::MiddleRight, Color::white());
    entry.level = W::AddText(W::Box("Value", level->transform(), {0.75f, 0.5f}, {260, 70}), 44, "",
                             TextAnchor::MiddleLeft, Color::white());

    auto *network = canvasRt->gameObject()->AddComponent<NetworkManager>();
    struct Mode {
        const char *name, *mode, *key;
        float y;
    };
    const Mode modes[] = {{"Mode 1x1", "1x1", "menu_mode1x1", 0.56f},
                          {"Mode team", "team", "menu_modeTeam", 0.47f},
                          {"Mode dm", "dm", "menu_modeDM", 0.38f}};
    for (const Mode &m : modes) {
        Button *button = W::MakeButton(m.name, canvas, {0.5f, m.y}, {640, 130}, "button", m.key, "",
                                       W::Bind(network, &NetworkManager::SetMatchProperties, std::string(m.mode)));
        if (std::string(m.mode) == "1x1")
            continue;
        button->interactable = false;
        RectTransform *lock = W::Box("Lock", button->transform(), {0.92f, 0.5f}, {80, 80});
        W::AddImage(lock, "lock")->raycastTarget = false;
        bool team = std::string(m.mode) == "team";
        (team ? entry.teamLock : entry.dmLock) = lock->gameObject();
        (team ? entry.teamBtn : entry.dmBtn) = button;
    }
    W::MakeButton("Play", canvas, {0.5f, 0.22f}, {720, 170}, "button red", "menu_play", "",
                  W::Bind(network, &NetworkManager::PlayMatch));

    // Over everything but the no-connection overlay: catches touches while the entry works.
    RectTransform *panel = W::Fill("LoadingPanel", canvas, false);
    W::AddImage(panel, "", {0, 0, 0, 0.6f});
    RectTransform *bg = W::Box("bg", panel->transform(), {0.5f, 0.5f}, {900, 300});
    W::AddImage(W::Fill("paper", bg->transform()), "panel")->raycastTarget = false;
    W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.5f}, {860, 280}), 48);
    network->loadingPanel = Ref<GameObject>(panel->gameObject());
    return entry;
}

void BuildInterfaceMenu() {
    GameObject *canvas = CreateCanvas("Canvas")->gameObject();
    NoConnectionOverlay(canvas->transform());
    GameObject *over = canvas->transform()->Find("Windows over")->gameObject();
    EntryTexts entry = BuildBattleEntry(canvas->transform());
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
    BuildGarageMenuParts(canvas->transform(), over->transform(), edit);
    PricsBasaGun basePrices = BuildResearchMenuParts(canvas->transform(), edit);
    BuildUpgradeMenuParts(canvas->transform(), over->transform(), edit);
    BuildSocialMenuParts(general, edit, over->transform());
    BuildHubMenuParts(canvas->transform(), over->transform(), edit);
    BuildEditorMenuParts(canvas->transform(), over->transform(), general, edit);
    BuildShopMenuParts(canvas->transform(), over->transform());
    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>()) {
        hub->pricsBasaGun_section = basePrices;
        hub->playerData_section.player_name.emplace_back(entry.name);
        Statistic &stats = hub->statistic_section;
        stats.levels.emplace_back(entry.level);
        stats.teamBtn = entry.teamBtn;
        stats.dmBtn = entry.dmBtn;
        stats.iconLock = {Ref<GameObject>(entry.teamLock), Ref<GameObject>(entry.dmLock)};
    }
    // The overlays (wait, messages, no connection) draw over everything else on the canvas.
    over->transform()->SetAsLastSibling();
}
} // namespace

void RegisterAccountScenes() {
    SceneManager::RegisterScene("interface menu", BuildInterfaceMenu);
}
