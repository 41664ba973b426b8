/*
 * Builds the account side of the menu in code: header, statistics, daily gift, news and reward
 * windows, and player card. BuildAccountMenuParts is the entry; its helpers create boxes under the
 * canvas or under the parent for windows, and store them in the fields of the components that
 * drive them. Object names serve as lookup paths for the card loader, so renaming a card part
 * breaks its lookup. The order of calls matters: the status manager searches for the hub that
 * ProfileHub creates, and it is activated after its references are set.
 */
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
// Returns a full-size, dimmed object that is already inactive, so the parts added afterwards stay
// out of sight until something activates the window.
GameObject *Window(const std::string &name, Transform *parent) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->Stretch();
    Image *dim = rt->gameObject()->AddComponent<Image>();
    dim->color = {0, 0, 0, 0.7f};
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

// The news of a new client version: the version on the first line of its text and the news below it.
void NewsPanel(Transform *over) {
    using W = SceneWidgets;
    GameObject *panel = Window("newsPanel", over);
    W::AddImage(W::Box("panel", panel->transform(), {0.5f, 0.52f}, {960, 1060}), "panel");
    W::AddText(W::Box("title", panel->transform(), {0.5f, 0.76f}, {880, 110}), 64, "news_title");
    W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.52f}, {860, 680}), 44, "", TextAnchor::UpperCenter);
    // The listener holds a Ref and tests it before use instead of keeping the raw panel pointer.
    // The other close and take buttons here follow the same pattern.
    Ref<GameObject> shown(panel);
    W::MakeButton("apply BTN", panel->transform(), {0.5f, 0.295f}, {360, 120}, "button", "", "OK", [shown] {
        if (shown)
            shown->SetActive(false);
    });
}

// Where a reward window's parts lie, in fractions of the screen's height.
struct RewardLayout {
    // The Y fields are fractions from 0 to 1, while panelHeight and cell are sizes in the same
    // units as the boxes.
    const char *titleKey;
    float panelY, panelHeight, titleY, amountsY, takeY;
    int columns;
    Vector2 cell;
};
// The columns must fit the 960 wide panel: 4 cells of 215 take 860 here, and 5 cells of 180 take
// 900 in the level window. All nine currencies need three rows of 190 here, 570 high, but two rows
// of 180 there, 360 high.
const RewardLayout BattleReward{"reward_battle_title", 0.56f, 1160, 0.81f, 0.64f, 0.32f, 4, {215, 190}};
const RewardLayout LevelReward{"reward_level_title", 0.5f, 1440, 0.835f, 0.6f, 0.215f, 5, {180, 180}};

// A reward window: its panel and title, one entry per currency (its picture, the amount in "Text" and the
// currency's name) of which the window shows the non-zero ones in centred rows, and the take button, which
// credits the reward and closes the window. The level-up window also shows the level reached.
RewardBattleMenu *RewardWindow(const std::string &name, Transform *over, bool newLevel, std::function<void()> take) {
    using W = SceneWidgets;
    const RewardLayout &layout = newLevel ? LevelReward : BattleReward;
    // PlayerCard makes the same call, so neither builder relies on the other having registered the
    // pictures first.
    W::RegisterCurrencyPictures();
    GameObject *window = Window(name, over);
    Transform *root = window->transform();
    W::AddImage(W::Box("panel", root, {0.5f, layout.panelY}, {960, layout.panelHeight}), "panel");
    W::AddText(W::Box("title", root, {0.5f, layout.titleY}, {880, 110}), 64, layout.titleKey);
    RewardBattleMenu *menu = window->AddComponent<RewardBattleMenu>();
    menu->NewLevel = newLevel;
    // The badge takes room above the amounts, which is why the level layout has a taller panel and
    // lower amounts. The level text is assigned in this branch alone, so the battle window gets
    // none from here.
    if (newLevel) {
        SpriteRegistry::Register({"level badge", SpriteShape::Circle, {0.98f, 0.78f, 0.25f, 1}, 200, 200, 0, ""});
        W::AddImage(W::Box("level badge", root, {0.5f, 0.75f}, {200, 200}), "level badge")->raycastTarget = false;
        W::AddText(W::Box("level caption", root, {0.5f, 0.774f}, {180, 40}), 28, "menu_level");
        menu->header_level_text = W::AddText(W::Box("header level", root, {0.5f, 0.741f}, {180, 110}), 88);
    }
    // These addresses let the loop below fill the menu's fields by index. The names and labels run
    // in the same order, so a currency moved in one array must move in all of them, or an amount
    // would appear under the wrong caption.
    Ref<GameObject> *rows[] = {&menu->paperReward, &menu->goldReward, &menu->glueReward,
                               &menu->b1Reward,    &menu->b2Reward,   &menu->b3Reward,
                               &menu->b4Reward,    &menu->b5Reward,   &menu->b6Reward};
    const char *names[] = {"paper", "gold", "glue", "b1", "b2", "b3", "b4", "b5", "b6"};
    const char *labels[] = {"currency_paper", "currency_gold", "currency_glue", "currency_B1", "currency_B2",
                            "currency_B3",    "currency_B4",   "currency_B5",   "currency_B6"};
    // Covers the first three currencies; entries 3 to 8 take drawing pictures 0 to 5 instead.
    std::string pictures[] = {"price paper", "price gold", "price glue"};
    ShownInRows *amounts = window->AddComponent<ShownInRows>();
    amounts->columns = layout.columns;
    amounts->cell = layout.cell;
    // Turns a height fraction into an offset from the middle of a 1920 high screen: 0.64 gives
    // about 269 above the centre for the battle window, 0.6 gives 192 for the level window.
    amounts->centre = {0, (layout.amountsY - 0.5f) * 1920.0f};
    for (int i = 0; i < 9; ++i) {
        // Ten units less than the cell in both directions leave a gap between neighbours: 205 by
        // 180 in the battle window, 170 by 170 in the level window. The position given here is
        // provisional, since the row is handed to ShownInRows below.
        RectTransform *row = W::Box(names[i], root, {0.5f, 0.5f}, layout.cell - Vector2{10, 10}, false);
        std::string picture = i < 3 ? pictures[i] : W::DrawingPicture(i - 3);
        W::AddImage(W::Box("icon", row->transform(), {0.5f, 0.76f}, {88, 88}), picture)->raycastTarget = false;
        W::AddText(W::Box("Text", row->transform(), {0.5f, 0.43f}, {layout.cell.x - 10, 56}), 48);
        // Two lines of a long name.
        W::AddText(W::Box("label", row->transform(), {0.5f, 0.12f}, {layout.cell.x - 10, 56}), 24, labels[i]);
        *rows[i] = row->gameObject();
        amounts->items.emplace_back(row);
    }
    Ref<GameObject> shown(window);
    // The reward is taken before the window is hidden. The take callback is called without a test,
    // so callers must pass a non-empty function.
    W::MakeButton("take BTN", root, {0.5f, layout.takeY}, {420, 130}, "button", "reward_take", "", [shown, take] {
        take();
        if (shown)
            shown->SetActive(false);
    });
    return menu;
}

// The card window with the parts the card loader finds by path: on a panel, the avatar, name, clan and region
// flag, the level and damage, then the five statistics and the four balances, each under its caption, with a
// mark over those the player keeps hidden.
GameObject *PlayerCard(Transform *over, WindowsOverMenu *overMenu) {
    using W = SceneWidgets;
    W::RegisterCurrencyPictures();
    SpriteRegistry::Register({"card hidden", SpriteShape::Circle, {0.45f, 0.47f, 0.55f, 1}, 80, 80, 0, "?"});
    SpriteRegistry::Register({"card avatar", SpriteShape::Circle, {0.85f, 0.87f, 0.92f, 1}, 200, 200, 0, ""});
    GameObject *card = Window("player info", over);
    RectTransform *bodyRect = W::Box("body", card->transform(), {0.5f, 0.52f}, {960, 1420});
    W::AddImage(bodyRect, "panel");
    Transform *body = bodyRect->transform();
    Transform *info = W::Box("player info", body, {0.6f, 0.9f}, {620, 200})->transform();
    // The outer box sets the place and the inner one carries the text at the same size. The
    // nesting exists for the path "player name/Text", so the two levels should not be merged; the
    // clan name and the flag below are built alike.
    W::AddText(W::Box("Text", W::Box("player name", info, {0.45f, 0.7f}, {540, 90})->transform(), {0.5f, 0.5f},
                      {540, 90}),
               52, "", TextAnchor::MiddleLeft);
    W::AddText(
        W::Box("name", W::Box("clan name", info, {0.45f, 0.28f}, {540, 60})->transform(), {0.5f, 0.5f}, {540, 60}), 34,
        "", TextAnchor::MiddleLeft);
    W::AddImage(W::Box("icon flag", W::Box("region", info, {0.93f, 0.7f}, {96, 64})->transform(), {0.5f, 0.5f}, {96, 64}),
                "");
    Transform *avatar = W::Box("avatar", body, {0.16f, 0.9f}, {190, 190})->transform();
    RectTransform *background = W::Box("Item Background", avatar, {0.5f, 0.5f}, {190, 190});
    W::AddImage(background, "card avatar")->raycastTarget = false;
    W::AddImage(W::Box("Item image", background->transform(), {0.5f, 0.5f}, {160, 160}), "")->raycastTarget = false;

    Transform *lvl = W::Box("lvl", body, {0.5f, 0.74f}, {900, 150})->transform();
    // Each line gives the holder's name, the name of the text inside it and the caption key. The
    // value ends up at a path such as "lvl/lvl icon/Text/lvl text".
    const char *headline[][3] = {{"lvl icon", "lvl text", "menu_level"}, {"damage icon", "damage text", "stat_damage"}};
    for (int i = 0; i < 2; ++i) {
        Transform *holder = W::Box(headline[i][0], lvl, {i == 0 ? 0.27f : 0.73f, 0.5f}, {360, 150})->transform();
        W::AddText(W::Box("caption", holder, {0.5f, 0.8f}, {360, 50}), 34, headline[i][2]);
        W::AddText(W::Box(headline[i][1], W::Box("Text", holder, {0.5f, 0.35f}, {360, 90})->transform(), {0.5f, 0.5f},
                          {360, 90}),
                   64);
    }
    // The position in this list decides everything in the loop: 0 to 4 go to the statistics and 5
    // to 8 to the balances, and the same number ends the caption key, so entry 2 is captioned by
    // "profile_visible_2". Inserting an entry shifts both.
    const std::pair<const char *, const char *> items[] = {
        {"statistic", "victory"},    {"statistic", "lose"},     {"statistic", "open upgrade"},
        {"statistic", "create gun"}, {"statistic", "sell gun"}, {"resursec", "item paper"},
        {"resursec", "item glue"},   {"resursec", "item gold"}, {"resursec", "item drawing"}};
    // In the order of the four balances, with glue before gold, unlike the reward windows where
    // gold comes second.
    const char *pictures[] = {"price paper", "price glue", "price gold", "price drawing"};
    Transform *groups[] = {W::Box("statistic", body, {0.5f, 0.49f}, {900, 260})->transform(),
                           W::Box("resursec", body, {0.5f, 0.24f}, {900, 260})->transform()};
    for (int i = 0; i < 9; ++i) {
        bool balance = i >= 5;
        int column = balance ? i - 5 : i;
        int columns = balance ? 4 : 5;
        // Centres the item in its share of the 900 wide group. Five statistics stand 180 apart,
        // the first at 0.5 / 5 = 0.1; four balances stand 225 apart, the first at 0.5 / 4 = 0.125.
        // Both leave room for the width of 170.
        Transform *item = W::Box(items[i].second, groups[balance ? 1 : 0],
                                 {(static_cast<float>(column) + 0.5f) / static_cast<float>(columns), 0.5f}, {170, 240})
                              ->transform();
        if (balance)
            W::AddImage(W::Box("icon", item, {0.5f, 0.82f}, {70, 70}), pictures[column])->raycastTarget = false;
        // A balance has its icon at the top, so its caption is placed lower than a statistic's.
        W::AddText(W::Box("caption", item, {0.5f, balance ? 0.6f : 0.78f}, {170, 56}), 28,
                   "profile_visible_" + std::to_string(i));
        W::AddText(W::Box("count Text", item, {0.5f, 0.3f}, {170, 70}), 48);
        // Placed at the same point as the count, so a shown mark covers the number it hides.
        W::AddImage(W::Box("visibleImage", item, {0.5f, 0.3f}, {70, 70}), "card hidden")->raycastTarget = false;
    }
    overMenu->player_info = card;
    // The button is created beside the card, not inside it, so hiding the card does not hide the
    // button and it needs its own SetActive. On a 1920 high screen the panel's foot is at 998 -
    // 710 = 288 and the button's lower edge at 365 - 60 = 305, just inside the panel.
    Ref<WindowsOverMenu> closer(overMenu);
    // On the card's panel, at its foot.
    overMenu->btn_back_player_info = W::MakeButton("btn_back_player_info", over, {0.5f, 0.19f}, {360, 120}, "button",
                                                   "upgrade_close", "", [closer] {
                                                       if (closer)
                                                           closer->CLosePlayerInfo();
                                                   })
                                         ->gameObject();
    overMenu->btn_back_player_info->SetActive(false);
    return card;
}

// The player's avatar in the header; a tap opens the profile screen on the avatar list.
void HeaderAvatar(Transform *header, AttributesOfChanges *hub) {
    using W = SceneWidgets;
    // Beside the sound switch, clear of where the other screens have their back button.
    RectTransform *avatar = W::Box("avatar", header, {0.8f, 0.5f}, {110, 110});
    // Registered with the switcher below just when a GeneralMenu already exists at build time;
    // otherwise this picture is not added to its list.
    Image *picture = W::AddImage(avatar, "");
    avatar->gameObject()->AddComponent<ChatAva>();
    // The switcher shows the chosen avatar in it at once, also before the profile is saved.
    if (GeneralMenu *general = FindObjectOfType<GeneralMenu>())
        general->avatarImage.emplace_back(picture);
    Button *button = avatar->gameObject()->AddComponent<Button>();
    button->targetGraphic = picture;
    // The switcher is searched for at each tap, so this part works even if the GeneralMenu is
    // created after the header. The hub's avatar step runs before the profile screen is opened.
    button->onClick.AddPersistentListener([hub = Ref<AttributesOfChanges>(hub)] {
        if (hub)
            hub->PressedCreateAvatar();
        if (GeneralMenu *general = FindObjectOfType<GeneralMenu>())
            general->StateProfilUI(true);
    });
}

// The top of the main screen: the header (the player's name, the broken-gun warning, the avatar; the sound
// switch joins it) and, under the title, the battle statistics with their captions.
void ProfileHub(Transform *canvas) {
    using W = SceneWidgets;
    // Created first because the header and the statistics below store their widgets in its
    // sections, and because BuildAccountMenuParts later finds this same object by type.
    AttributesOfChanges *hub = GameObject::Create("AttributesOfChanges")->AddComponent<AttributesOfChanges>();
    SpriteRegistry::Register({"broken gun", SpriteShape::Circle, {0.9f, 0.2f, 0.1f, 1}, 96, 96, 0, "!"});
    Transform *header = SceneWidgets::Box("profile header", canvas, {0.5f, 0.955f}, {1080, 140})->transform();
    hub->playerData_section.player_name.push_back(W::AddText(W::Box("player name", header, {0.33f, 0.5f}, {620, 90}),
                                                             44, "", TextAnchor::MiddleLeft, Color::white()));
    hub->playerData_section.warningIcon = SceneWidgets::Box("warning icon", header, {0.69f, 0.5f}, {96, 96}, false)->gameObject();
    hub->playerData_section.warningIcon->AddComponent<Image>()->SetSprite("broken gun");
    hub->playerData_section.createNamePlayer =
        SceneWidgets::Box("nickname", header, {0.6f, 0.5f}, {300, 90}, false)->gameObject()->AddComponent<InputField>();
    HeaderAvatar(header, hub);
    // A reference, so the texts added through the pointers below land in the hub itself and not in
    // a copy.
    Statistic &stats = hub->statistic_section;
    // The level has its own line under them.
    std::vector<Ref<Text>> *texts[] = {&stats.amount_damage, &stats.wins,     &stats.losses,
                                       &stats.gunsMade,      &stats.gunsSold, &stats.upgradeProcess};
    const char *names[] = {"damage", "wins", "losses", "guns made", "guns sold", "upgrades"};
    // The keys are numbered in the order of the player card, where upgrades come third. Here
    // upgrades stand last, hence key 2 after 3 and 4; the three arrays must stay aligned with each
    // other.
    const char *captions[] = {"stat_damage",       "profile_visible_0", "profile_visible_1",
                              "profile_visible_3", "profile_visible_4", "profile_visible_2"};
    Transform *panel = SceneWidgets::Box("statistics", canvas, {0.5f, 0.838f}, {1060, 110})->transform();
    for (int i = 0; i < 6; ++i) {
        // Six equal shares of the 1060 wide panel, about 177 each, so columns of 170 do not touch;
        // the first centre is at 0.5 / 6, about 0.083.
        RectTransform *column = W::Box(names[i], panel, {(static_cast<float>(i) + 0.5f) / 6.0f, 0.5f}, {170, 110});
        W::AddText(W::Box("caption", column->transform(), {0.5f, 0.78f}, {170, 40}), 24, captions[i],
                   TextAnchor::MiddleCenter, {0.75f, 0.8f, 0.9f, 1});
        texts[i]->push_back(W::AddText(W::Box("Text", column->transform(), {0.5f, 0.3f}, {170, 60}), 40, "",
                                       TextAnchor::MiddleCenter, Color::white()));
    }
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
    // The letter serves both as the end of the picture's registered name and as the sign drawn on
    // it. The order becomes the index in iconArray, and the first picture gets its own colour.
    const char *pictures[] = {"G", "P", "B", "L", "E"};
    std::vector<SpritePtr> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(SpriteRegistry::Register({std::string("gift picture ") + pictures[i], SpriteShape::Diamond,
                                                  i == 0 ? Color{1, 0.8f, 0.2f, 1} : Color{0.75f, 0.35f, 0.85f, 1},
                                                  160, 160, 0, pictures[i]}));

    GameObject *root = W::Box("gift", canvas, {0.13f, 0.735f}, {220, 210})->gameObject();
    GiftDay *gift = root->AddComponent<GiftDay>();
    gift->giftClose = SpriteRegistry::Get("gift closed");
    gift->giftOpen = SpriteRegistry::Get("gift open");
    gift->icon = W::AddImage(W::Box("icon", root->transform(), {0.5f, 0.58f}, {120, 120}), "gift closed");
    gift->icon->raycastTarget = false;
    gift->textTitle =
        W::AddText(W::Box("title", root->transform(), {0.5f, 0.9f}, {230, 40}), 28, "gift_next", TextAnchor::MiddleCenter,
                   Color::white())
            ->gameObject();
    // The timer and the open button share one place, centred at 0.12 of the root's height, so they
    // are meant to be shown in turn and not together.
    RectTransform *timer = W::Box("timer", root->transform(), {0.5f, 0.12f}, {230, 50});
    gift->timerObj = timer->gameObject();
    gift->timeText = W::AddText(W::Fill("Text", timer->transform()), 34, "", TextAnchor::MiddleCenter, Color::white());
    RectTransform *check = W::Box("check", root->transform(), {0.85f, 0.82f}, {56, 56}, false);
    W::AddImage(check, "gift check")->raycastTarget = false;
    gift->check = check->gameObject();
    Button *open = W::MakeButton("btnGift", root->transform(), {0.5f, 0.12f}, {220, 70}, "button", "gift_open", "",
                                 W::Bind(gift, &GiftDay::PressedGiftOpen));
    // Hidden from the start, leaving the place to the countdown until the gift is due.
    open->gameObject()->SetActive(false);
    gift->btnGift = open->gameObject();

    // The gift window goes under the parent for windows while the gift's icon and timer stay on
    // the canvas; the GiftDay component on the canvas side holds references to both.
    RectTransform *window = W::Fill("window gift", over, false);
    W::AddImage(window, "", {0, 0, 0, 0.7f});
    RectTransform *body = W::Box("body", window->transform(), {0.5f, 0.5f}, {860, 760});
    W::AddImage(body, "panel");
    W::AddText(W::Box("caption", body->transform(), {0.5f, 0.9f}, {800, 90}), 52, "gift_window_title");
    gift->iconGift = W::AddImage(W::Box("icon", body->transform(), {0.5f, 0.6f}, {240, 240}), "");
    gift->iconGift->raycastTarget = false;
    // Handed over before the window is used, in the order in which the pictures were registered
    // above.
    gift->iconArray = icons;
    gift->nameGiftTitle = W::AddText(W::Box("title", body->transform(), {0.5f, 0.33f}, {800, 90}), 56);
    W::MakeButton("take BTN", body->transform(), {0.5f, 0.12f}, {360, 120}, "button", "gift_take", "",
                  W::Bind(gift, &GiftDay::ApplyGift));
    // This button hides the window without calling ApplyGift, which is reached through the take
    // button alone.
    Ref<GameObject> shown(window->gameObject());
    // Closing without taking leaves the gift due.
    W::MakeButton("close BTN", body->transform(), {0.93f, 0.93f}, {90, 90}, "close", "", "", [shown] {
        if (shown)
            shown->SetActive(false);
    });
    gift->windowGift = window->gameObject();
}

} // namespace

// The edit menu must not be null, as it is written to at once. The canvas receives the parts of
// the main screen, and the other parent receives the windows and the card's back button.
void BuildAccountMenuParts(Transform *canvas, Transform *over, EditMenu *edit) {
    // Gives both gun data helpers a way back to the menu that owns them.
    edit->LoadDataGunClass.EditMenuClass = edit;
    edit->UpdateDataGunClass.EditMenuClass = edit;
    CreateSoundManagerUI();
    ProfileHub(canvas);
    BuildPlayerPreview(canvas);
    Gift(canvas, over);
    NewsPanel(over);

    // The object stays inactive while its windows and hub are assigned and is activated at the
    // end, so the manager does not become active with its references unset.
    GameObject *status = GameObject::Create("PlayerStatusManager");
    status->SetActive(false);
    PlayerStatusManager *chain = status->AddComponent<PlayerStatusManager>();
    // The take buttons outlive this function, so they capture this Ref and test it at the press.
    // The battle window's button leads to ApplyReward and the level window's to ApplyLevelReward,
    // matching the newLevel argument.
    Ref<PlayerStatusManager> ref(chain);
    chain->rewardMenuBattle = RewardWindow("reward battle", over, false, [ref] {
                                  if (ref)
                                      ref->ApplyReward();
                              })->gameObject();
    chain->rewardMenuLevel = RewardWindow("reward level", over, true, [ref] {
                                 if (ref)
                                     ref->ApplyLevelReward();
                             })->gameObject();
    // Finds the hub made by ProfileHub above; run before that call, the search would miss it.
    chain->attributesOfChanges = FindObjectOfType<AttributesOfChanges>();
    status->SetActive(true);

    // Created before the card because PlayerCard stores the card and its back button in this
    // component and binds the button to it.
    WindowsOverMenu *overMenu = GameObject::Create("WindowsOverMenu")->AddComponent<WindowsOverMenu>();
    PlayerCard(over, overMenu);
}
