#include "game/scenes/AccountMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "game/account/GiftDay.h"
#include "game/account/PlayerStatusManager.h"
#include "game/armoury/RewardBattleMenu.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/ChatAva.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/PreviewParts.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
RectTransform *Element(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, bool active = true) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->gameObject()->SetActive(active);
    return rt;
}

Text *Label(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, int fontSize = 40) {
    Text *text = Element(name, parent, anchor, size)->gameObject()->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

Button *TextButton(const std::string &name, Transform *parent, Vector2 anchor, const std::string &caption,
                   std::function<void()> action) {
    RectTransform *rt = Element(name, parent, anchor, {360, 120});
    Image *background = rt->gameObject()->AddComponent<Image>();
    background->SetSprite("button");
    Button *button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = background;
    button->onClick.AddPersistentListener(std::move(action));
    Label("Text", rt->transform(), {0.5f, 0.5f}, {360, 120})->text = caption;
    return button;
}

GameObject *Window(const std::string &name, Transform *parent) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->Stretch();
    Image *dim = rt->gameObject()->AddComponent<Image>();
    dim->color = {0, 0, 0, 0.7f};
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

void NewsPanel(Transform *over) {
    GameObject *panel = Window("newsPanel", over);
    Label("Text", panel->transform(), {0.5f, 0.6f}, {900, 900}, 56);
    Ref<GameObject> shown(panel);
    TextButton("apply BTN", panel->transform(), {0.5f, 0.2f}, "OK", [shown] {
        if (shown)
            shown->SetActive(false);
    });
}

// A reward window with one row per currency; `take` credits the reward and the window closes.
RewardBattleMenu *RewardWindow(const std::string &name, Transform *over, bool newLevel, std::function<void()> take) {
    GameObject *window = Window(name, over);
    RewardBattleMenu *menu = window->AddComponent<RewardBattleMenu>();
    menu->NewLevel = newLevel;
    if (newLevel)
        menu->header_level_text = Label("header level", window->transform(), {0.5f, 0.85f}, {600, 140}, 90);
    Ref<GameObject> *rows[] = {&menu->paperReward, &menu->goldReward, &menu->glueReward,
                               &menu->b1Reward,    &menu->b2Reward,   &menu->b3Reward,
                               &menu->b4Reward,    &menu->b5Reward,   &menu->b6Reward};
    const char *names[] = {"paper", "gold", "glue", "b1", "b2", "b3", "b4", "b5", "b6"};
    for (int i = 0; i < 9; ++i) {
        RectTransform *row =
            Element(names[i], window->transform(), {0.2f + 0.3f * (i % 3), 0.65f - 0.12f * (i / 3)}, {260, 120}, false);
        row->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.2f};
        Label("Text", row->transform(), {0.5f, 0.5f}, {260, 120});
        *rows[i] = row->gameObject();
    }
    Ref<GameObject> shown(window);
    TextButton("take BTN", window->transform(), {0.5f, 0.15f}, "OK", [shown, take] {
        take();
        if (shown)
            shown->SetActive(false);
    });
    return menu;
}

// The card window with the parts the card loader finds by path.
GameObject *PlayerCard(Transform *over, WindowsOverMenu *overMenu) {
    GameObject *card = Window("player info", over);
    Transform *body = Element("body", card->transform(), {0.5f, 0.5f}, {960, 1400})->transform();
    Transform *info = Element("player info", body, {0.5f, 0.9f}, {900, 200})->transform();
    Label("Text", Element("player name", info, {0.5f, 0.75f}, {600, 80})->transform(), {0.5f, 0.5f}, {600, 80});
    Label("name", Element("clan name", info, {0.5f, 0.3f}, {600, 60})->transform(), {0.5f, 0.5f}, {600, 60});
    Element("icon flag", Element("region", info, {0.9f, 0.5f}, {96, 64})->transform(), {0.5f, 0.5f}, {96, 64})
        ->gameObject()
        ->AddComponent<Image>();
    Element("Item image",
            Element("Item Background", Element("avatar", body, {0.15f, 0.9f}, {180, 180})->transform(), {0.5f, 0.5f},
                    {180, 180})
                ->transform(),
            {0.5f, 0.5f}, {160, 160})
        ->gameObject()
        ->AddComponent<Image>();
    Transform *lvl = Element("lvl", body, {0.5f, 0.75f}, {900, 120})->transform();
    for (const char *icon : {"lvl icon", "damage icon"}) {
        Transform *holder = Element(icon, lvl, {icon[0] == 'l' ? 0.25f : 0.75f, 0.5f}, {300, 100})->transform();
        Label(icon[0] == 'l' ? "lvl text" : "damage text",
              Element("Text", holder, {0.5f, 0.5f}, {300, 100})->transform(), {0.5f, 0.5f}, {300, 100});
    }
    const std::pair<const char *, const char *> items[] = {
        {"statistic", "victory"},    {"statistic", "lose"},     {"statistic", "open upgrade"},
        {"statistic", "create gun"}, {"statistic", "sell gun"}, {"resursec", "item paper"},
        {"resursec", "item glue"},   {"resursec", "item gold"}, {"resursec", "item drawing"}};
    Transform *groups[] = {Element("statistic", body, {0.5f, 0.45f}, {900, 500})->transform(),
                           Element("resursec", body, {0.5f, 0.15f}, {900, 300})->transform()};
    for (int i = 0; i < 9; ++i) {
        Transform *group = groups[i < 5 ? 0 : 1];
        int column = i < 5 ? i : i - 5;
        Transform *item = Element(items[i].second, group, {0.1f + 0.2f * column, 0.5f}, {170, 170})->transform();
        Label("count Text", item, {0.5f, 0.3f}, {170, 60});
        Element("visibleImage", item, {0.5f, 0.5f}, {170, 170})->gameObject()->AddComponent<Image>()->color = {0, 0, 0,
                                                                                                               0.5f};
    }
    overMenu->player_info = card;
    Ref<WindowsOverMenu> closer(overMenu);
    overMenu->btn_back_player_info = TextButton("btn_back_player_info", over, {0.5f, 0.05f}, "<", [closer] {
                                         if (closer)
                                             closer->CLosePlayerInfo();
                                     })->gameObject();
    overMenu->btn_back_player_info->SetActive(false);
    return card;
}

// The player's avatar in the header; a tap opens the profile screen on the avatar list.
void HeaderAvatar(Transform *header, AttributesOfChanges *hub) {
    using W = SceneWidgets;
    RectTransform *avatar = W::Box("avatar", header, {0.76f, 0.5f}, {100, 100});
    Image *picture = W::AddImage(avatar, "");
    avatar->gameObject()->AddComponent<ChatAva>();
    // The switcher shows the chosen avatar in it at once, also before the profile is saved.
    if (GeneralMenu *general = FindObjectOfType<GeneralMenu>())
        general->avatarImage.emplace_back(picture);
    Button *button = avatar->gameObject()->AddComponent<Button>();
    button->targetGraphic = picture;
    button->onClick.AddPersistentListener([hub = Ref<AttributesOfChanges>(hub)] {
        if (hub)
            hub->PressedCreateAvatar();
        if (GeneralMenu *general = FindObjectOfType<GeneralMenu>())
            general->StateProfilUI(true);
    });
}

void ProfileHub(Transform *canvas) {
    AttributesOfChanges *hub = GameObject::Create("AttributesOfChanges")->AddComponent<AttributesOfChanges>();
    Transform *header = Element("profile header", canvas, {0.5f, 0.95f}, {1080, 120})->transform();
    hub->playerData_section.player_name.push_back(Label("player name", header, {0.3f, 0.5f}, {500, 100}));
    hub->playerData_section.warningIcon = Element("warning icon", header, {0.9f, 0.5f}, {96, 96}, false)->gameObject();
    hub->playerData_section.warningIcon->AddComponent<Image>()->color = {0.9f, 0.2f, 0.1f, 1};
    hub->playerData_section.createNamePlayer =
        Element("nickname", header, {0.6f, 0.5f}, {300, 90}, false)->gameObject()->AddComponent<InputField>();
    HeaderAvatar(header, hub);
    Statistic &stats = hub->statistic_section;
    std::vector<Ref<Text>> *texts[] = {&stats.levels,   &stats.amount_damage, &stats.wins,          &stats.losses,
                                       &stats.gunsMade, &stats.gunsSold,      &stats.upgradeProcess};
    const char *names[] = {"level", "damage", "wins", "losses", "guns made", "guns sold", "upgrades"};
    // Between the title and the player's name.
    Transform *panel = Element("statistics", canvas, {0.5f, 0.815f}, {1080, 80})->transform();
    for (int i = 0; i < 7; ++i)
        texts[i]->push_back(Label(names[i], panel, {0.07f + 0.143f * i, 0.5f}, {150, 90}, 32));
}

// The daily gift beside the player's name: its countdown and, when the gift is due, the button that opens the
// gift window, which shows the gift and takes it.
void Gift(Transform *canvas, Transform *over) {
    using W = SceneWidgets;
    SpriteRegistry::Register({"gift closed", SpriteShape::RoundedRectangle, {0.85f, 0.35f, 0.35f, 1}, 128, 128, 20,
                              "?"});
    SpriteRegistry::Register({"gift open", SpriteShape::RoundedRectangle, {0.98f, 0.80f, 0.25f, 1}, 128, 128, 20,
                              "!"});
    SpriteRegistry::Register({"gift check", SpriteShape::Circle, {0.30f, 0.75f, 0.35f, 1}, 64, 64, 0, "V"});
    const char *pictures[] = {"G", "P", "B", "L", "E"};
    std::vector<SpritePtr> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(SpriteRegistry::Register({std::string("gift picture ") + pictures[i], SpriteShape::Diamond,
                                                  i == 0 ? Color{1, 0.8f, 0.2f, 1} : Color{0.75f, 0.35f, 0.85f, 1},
                                                  160, 160, 0, pictures[i]}));

    GameObject *root = W::Box("gift", canvas, {0.13f, 0.74f}, {220, 220})->gameObject();
    GiftDay *gift = root->AddComponent<GiftDay>();
    gift->giftClose = SpriteRegistry::Get("gift closed");
    gift->giftOpen = SpriteRegistry::Get("gift open");
    gift->icon = W::AddImage(W::Box("icon", root->transform(), {0.5f, 0.58f}, {120, 120}), "gift closed");
    gift->icon->raycastTarget = false;
    gift->textTitle =
        W::AddText(W::Box("title", root->transform(), {0.5f, 0.9f}, {230, 40}), 28, "gift_next", TextAnchor::MiddleCenter,
                   Color::white())
            ->gameObject();
    RectTransform *timer = W::Box("timer", root->transform(), {0.5f, 0.12f}, {230, 50});
    gift->timerObj = timer->gameObject();
    gift->timeText = W::AddText(W::Fill("Text", timer->transform()), 34, "", TextAnchor::MiddleCenter, Color::white());
    RectTransform *check = W::Box("check", root->transform(), {0.85f, 0.82f}, {56, 56}, false);
    W::AddImage(check, "gift check")->raycastTarget = false;
    gift->check = check->gameObject();
    Button *open = W::MakeButton("btnGift", root->transform(), {0.5f, 0.12f}, {220, 70}, "button", "gift_open", "",
                                 W::Bind(gift, &GiftDay::PressedGiftOpen));
    open->gameObject()->SetActive(false);
    gift->btnGift = open->gameObject();

    RectTransform *window = W::Fill("window gift", over, false);
    W::AddImage(window, "", {0, 0, 0, 0.7f});
    RectTransform *body = W::Box("body", window->transform(), {0.5f, 0.5f}, {860, 760});
    W::AddImage(body, "panel");
    W::AddText(W::Box("caption", body->transform(), {0.5f, 0.9f}, {800, 90}), 52, "gift_window_title");
    gift->iconGift = W::AddImage(W::Box("icon", body->transform(), {0.5f, 0.6f}, {240, 240}), "");
    gift->iconGift->raycastTarget = false;
    gift->iconArray = icons;
    gift->nameGiftTitle = W::AddText(W::Box("title", body->transform(), {0.5f, 0.33f}, {800, 90}), 56);
    W::MakeButton("take BTN", body->transform(), {0.5f, 0.12f}, {360, 120}, "button", "gift_take", "",
                  W::Bind(gift, &GiftDay::ApplyGift));
    Ref<GameObject> shown(window->gameObject());
    // Closing without taking leaves the gift due.
    W::MakeButton("close BTN", body->transform(), {0.93f, 0.93f}, {90, 90}, "close", "", "", [shown] {
        if (shown)
            shown->SetActive(false);
    });
    gift->windowGift = window->gameObject();
}

} // namespace

void BuildAccountMenuParts(Transform *canvas, Transform *over, EditMenu *edit) {
    edit->LoadDataGunClass.EditMenuClass = edit;
    edit->UpdateDataGunClass.EditMenuClass = edit;
    CreateSoundManagerUI();
    ProfileHub(canvas);
    BuildPlayerPreview(canvas);
    Gift(canvas, over);
    NewsPanel(over);

    GameObject *status = GameObject::Create("PlayerStatusManager");
    status->SetActive(false);
    PlayerStatusManager *chain = status->AddComponent<PlayerStatusManager>();
    Ref<PlayerStatusManager> ref(chain);
    chain->rewardMenuBattle = RewardWindow("reward battle", over, false, [ref] {
                                  if (ref)
                                      ref->ApplyReward();
                              })->gameObject();
    chain->rewardMenuLevel = RewardWindow("reward level", over, true, [ref] {
                                 if (ref)
                                     ref->ApplyLevelReward();
                             })->gameObject();
    chain->attributesOfChanges = FindObjectOfType<AttributesOfChanges>();
    status->SetActive(true);

    WindowsOverMenu *overMenu = GameObject::Create("WindowsOverMenu")->AddComponent<WindowsOverMenu>();
    PlayerCard(over, overMenu);
}
