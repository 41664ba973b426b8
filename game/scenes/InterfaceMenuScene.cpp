#include "game/scenes/InterfaceMenuScene.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include <algorithm>
#include <functional>

#include "game/account/PlayerStatusManager.h"
#include "game/battle/flow/NetworkManager.h"
#include "game/foundation/QueuedWindow.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/AccountMenuParts.h"
#include "game/scenes/EditorMenuParts.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/GarageMenuParts.h"
#include "game/scenes/ResearchMenuParts.h"
#include "game/scenes/RewardParticlesParts.h"
#include "game/scenes/HubMenuParts.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/UpgradeMenuParts.h"
#include "game/scenes/SocialMenuParts.h"
#include "game/scenes/ShopMenuParts.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// What the battle entry shows of the player; the menu hub fills it when the menu opens.
struct EntryTexts {
    Text *level = nullptr;
    Button *teamBtn = nullptr, *dmBtn = nullptr;
    GameObject *teamLock = nullptr, *dmLock = nullptr;
};

// The drawn part of the menu: title, the player's level, the mode buttons with their level
// locks, the play button and the loading panel of the battle entry.
EntryTexts BuildBattleEntry(Transform *canvas) {
    EntryTexts entry;
    GameObject *camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = {0.10f, 0.13f, 0.20f, 1};
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    SpriteRegistry::Register({"lock", SpriteShape::Circle, {0.2f, 0.2f, 0.25f, 0.9f}, 64, 64, 0, "L"});

    RectTransform *canvasRt = RectTransform::Of(canvas->gameObject());
    W::AddText(W::Box("Title", canvas, {0.5f, 0.897f}, {760, 110}), 96, "menu_title", TextAnchor::MiddleCenter,
               Color::white());
    // Between the daily gift and the tank's icon, over the tank's preview.
    RectTransform *level = W::Box("Level", canvas, {0.5f, 0.748f}, {520, 80});
    W::AddText(W::Box("Caption", level->transform(), {0.3f, 0.5f}, {300, 80}), 52, "menu_level",
               TextAnchor::MiddleRight, Color::white());
    entry.level = W::AddText(W::Box("Value", level->transform(), {0.8f, 0.5f}, {200, 80}), 52, "",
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

    // Moved over the menu's windows once they are built (see BuildInterfaceMenu).
    RectTransform *panel = W::Fill("LoadingPanel", canvas, false);
    W::AddImage(panel, "", {0, 0, 0, 0.6f});
    RectTransform *bg = W::Box("bg", panel->transform(), {0.5f, 0.5f}, {900, 300});
    W::AddImage(W::Fill("paper", bg->transform()), "panel")->raycastTarget = false;
    W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.5f}, {860, 280}), 48);
    network->loadingPanel = Ref<GameObject>(panel->gameObject());
    return entry;
}

// The notification window of the menus: a dimmed backdrop that takes the touches beneath and one message panel
// at a time. Panels 1 (speed-up) and 2 (base gun) get their contents from the research and upgrade parts; the
// others say their message and close with their button.
void NotificationWindow(EditMenu *edit, Transform *over) {
    RectTransform *window = W::Fill("WinNotif", over, false);
    W::AddImage(window, "", {0, 0, 0, 0.6f});
    edit->WinNotif = window->gameObject();
    const char *texts[EditMenu::MessagePanels] = {"notice_done", "",           "", "",
                                                  "no_many",     "problem_inet", "research_only_next", ""};
    for (int i = 0; i < EditMenu::MessagePanels; ++i) {
        bool big = i == EditMenu::SpeedUpPanel || i == 2;
        RectTransform *panel = W::Box("message " + std::to_string(i), window->transform(), {0.5f, 0.5f},
                                      big ? Vector2{1000, 1000} : Vector2{900, 560}, false);
        W::AddImage(panel, "panel");
        edit->chieldWin.push_back(panel->gameObject());
        if (big)
            continue;
        // Panel 6's text comes with the research parts.
        if (i != 6)
            W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.62f}, {820, 280}), 48, texts[i]);
        W::MakeButton("ok BTN", panel->transform(), {0.5f, 0.15f}, {320, 110}, "button", "", "OK",
                      W::Bind(edit, &EditMenu::ChoseBasaOpen, 0));
    }
}

// The main screen's parts that are built after the screens lie over them on the canvas; under the main screen
// they hide with it, so no other screen shows them through its own. (The battle entry lies beneath the screens,
// which cover it.)
void MainScreenParts(Transform *canvas, GeneralMenu *general) {
    Transform *main = general->GeneralUI ? general->GeneralUI->transform() : nullptr;
    if (!main) {
        Log::Error("The menu has no main screen for its parts");
        return;
    }
    const char *parts[] = {"tank icon", "profile header", "statistics", "currency bar", "gift"};
    for (const char *name : parts) {
        Transform *part = canvas->Find(name);
        if (part && part->parent() == canvas)
            part->SetParent(main, false);
    }
}

// The menu's windows in the order in which they meet the player, bottom to top: the tutorial's (it points at
// the menu, and waits while any other window is up), the rate prompt, the windows a press opens, the opening
// chain's news and rewards (they wait for nothing and come first), then the wait and no-connection overlays.
// The tutorial and the rate prompt also wait until the opening chain has ended.
void ArrangeWindows(Transform *over) {
    AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
    PlayerStatusManager *status = FindObjectOfType<PlayerStatusManager>(true);
    if (!hub || !status) {
        Log::Error("The menu's windows have no hub or opening chain to be ordered by");
        return;
    }
    // The tours' frames over the popup, which carries their next buttons.
    const TutorialMenu &t = hub->TutorialMenu_section;
    std::vector<Ref<GameObject>> tutorial = {t.m_bg_tutorial_menu, t.m_TutorialWindowNotifiication, t.m_poupap};
    tutorial.insert(tutorial.end(), t.m_bg.begin(), t.m_bg.end());
    tutorial.insert(tutorial.end(), t.m_bg_upgrade.begin(), t.m_bg_upgrade.end());
    for (const Ref<GameObject> &window : {t.start_game_battle, hub->m_poupap_grac_window})
        tutorial.push_back(window);
    std::vector<Ref<GameObject>> chain = {status->rewardMenuBattle, status->rewardMenuLevel};
    if (Transform *news = over->Find("newsPanel"))
        chain.insert(chain.begin(), Ref<GameObject>(news->gameObject()));
    auto listed = [](const std::vector<Ref<GameObject>> &list, GameObject *go) {
        return std::any_of(list.begin(), list.end(), [go](const Ref<GameObject> &w) { return w.get() == go; });
    };
    std::vector<Ref<GameObject>> pressed;
    for (int i = 0; i < over->childCount(); ++i) {
        GameObject *go = over->GetChild(i)->gameObject();
        if (!listed(tutorial, go) && !listed(chain, go) && go != hub->windowRateAs.get() && go->name != "blank" &&
            go->name != "blank at boot")
            pressed.emplace_back(go);
    }

    std::function<bool()> chainRuns = [chainRef = Ref<PlayerStatusManager>(status)] {
        return chainRef && chainRef->ChainRunning();
    };
    auto queue = [&](const Ref<GameObject> &window, std::vector<Ref<GameObject>> ahead) {
        if (!window)
            return;
        QueuedWindow *queued = window->AddComponent<QueuedWindow>();
        queued->ahead = std::move(ahead);
        queued->holdWhile = chainRuns;
    };
    std::vector<Ref<GameObject>> beforeRate = pressed;
    beforeRate.insert(beforeRate.end(), chain.begin(), chain.end());
    std::vector<Ref<GameObject>> beforeTutorial = beforeRate;
    beforeTutorial.push_back(hub->windowRateAs);
    queue(hub->windowRateAs, beforeRate);
    for (const Ref<GameObject> &window : tutorial)
        queue(window, beforeTutorial);
    // A tour comes before the tutorial's notice window, which waits while a tour runs (its dark background is
    // up from the tour's first step to its end, also while a step hides its frame).
    if (QueuedWindow *notice = t.m_TutorialWindowNotifiication
                                   ? t.m_TutorialWindowNotifiication->GetComponent<QueuedWindow>()
                                   : nullptr)
        notice->ahead.push_back(t.m_bg_tutorial_menu);
    // The first-battle prompt and its welcome speak of the main screen's play button, and the rate prompt meets
    // the player as the menu opens: on any other screen they wait, so they cover none of its buttons or dialogs.
    // The popup goes on showing where a tour or the tutorial's notice window has it point at another screen.
    GeneralMenu *general = FindObjectOfType<GeneralMenu>();
    Ref<GameObject> mainScreen = general ? general->GeneralUI : Ref<GameObject>();
    auto offMain = [mainScreen] { return mainScreen && !mainScreen->activeSelf(); };
    for (const Ref<GameObject> &window : {t.start_game_battle, hub->windowRateAs})
        if (QueuedWindow *prompt = window ? window->GetComponent<QueuedWindow>() : nullptr)
            prompt->holdWhile = [chainRuns, offMain] { return chainRuns() || offMain(); };
    if (QueuedWindow *popup = t.m_poupap ? t.m_poupap->GetComponent<QueuedWindow>() : nullptr)
        popup->holdWhile = [chainRuns, offMain, tour = t.m_bg_tutorial_menu, notice = t.m_TutorialWindowNotifiication] {
            bool pointsElsewhere = (tour && tour->activeSelf()) || (notice && notice->activeSelf());
            return chainRuns() || (offMain() && !pointsElsewhere);
        };

    if (hub->windowRateAs)
        hub->windowRateAs->transform()->SetAsFirstSibling();
    for (auto it = tutorial.rbegin(); it != tutorial.rend(); ++it)
        if (*it)
            (*it)->transform()->SetAsFirstSibling();
    for (const Ref<GameObject> &window : chain)
        if (window)
            window->transform()->SetAsLastSibling();
}

// The wait overlay dims the menu and takes every touch while it is up; it draws over the menu's windows and
// under the no-connection overlay only.
void WaitOverlay(GameObject *blank, Transform *over) {
    RectTransform *rt = RectTransform::Of(blank);
    if (!rt)
        rt = blank->AddComponent<RectTransform>();
    rt->Stretch();
    if (!blank->GetComponent<Image>())
        W::AddImage(rt, "", {0, 0, 0, 0.45f});
    blank->GetComponent<Image>()->raycastTarget = true;
    // A turning mark says the menu is waiting for the server; it lies below the overlay's warning line.
    if (!blank->transform()->Find("spinner")) {
        SpriteRegistry::Register({"wait spinner", SpriteShape::Triangle, {1, 1, 1, 0.8f}, 96, 96, 0, ""});
        RectTransform *spinner = W::Box("spinner", blank->transform(), {0.5f, 0.36f}, {90, 90});
        W::AddImage(spinner, "wait spinner")->raycastTarget = false;
        Animator *turn = spinner->gameObject()->AddComponent<Animator>();
        turn->unscaledTime = true;
        turn->AddState(AnimationClip("turn", 1.0f, true).ZRotation("", {{0.0f, 0.0f}, {1.0f, -360.0f}}));
    }
    blank->transform()->SetAsLastSibling();
    if (Transform *noConnection = over->Find("blank at boot"))
        noConnection->SetAsLastSibling();
}

void BuildInterfaceMenu() {
    GameObject *canvas = CreateCanvas("Canvas")->gameObject();
    NoConnectionOverlay(canvas->transform());
    GameObject *over = canvas->transform()->Find("Windows over")->gameObject();
    EntryTexts entry = BuildBattleEntry(canvas->transform());
    GameObject *blank = GameObject::Create("blank", over->transform());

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
    NotificationWindow(edit, over->transform());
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
        Statistic &stats = hub->statistic_section;
        stats.levels.emplace_back(entry.level);
        stats.teamBtn = entry.teamBtn;
        stats.dmBtn = entry.dmBtn;
        stats.iconLock = {Ref<GameObject>(entry.teamLock), Ref<GameObject>(entry.dmLock)};
    }
    MainScreenParts(canvas->transform(), general);
    BuildHubTutorialTargets(canvas->transform(), over->transform());
    ArrangeWindows(over->transform());
    // The battle entry's loading panel takes every touch while matchmaking runs or a refusal is read: it lies
    // over the screens and the windows, under the wait and no-connection overlays.
    if (Transform *loading = canvas->transform()->Find("LoadingPanel")) {
        loading->SetParent(over->transform(), false);
        loading->SetAsLastSibling();
    }
    WaitOverlay(blank, over->transform());
    // The overlays (wait, messages, no connection) draw over everything else on the canvas.
    over->transform()->SetAsLastSibling();
    BuildRewardParticles(canvas->transform(), general);
}
} // namespace

void RegisterAccountScenes() {
    SceneManager::RegisterScene("interface menu", BuildInterfaceMenu);
}
