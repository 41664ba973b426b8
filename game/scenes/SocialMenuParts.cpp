/*
 * Builds the profile, leaderboard and clan screens in code, inside screen objects that GeneralMenu
 * already holds, and completes the wait overlay and the player card window. BuildSocialMenuParts
 * at the end runs the steps in order. Each screen step lays out widgets by fractions of their
 * parent, adds a menu component, stores the widgets in that component's fields and binds the
 * buttons to its methods. From then on control runs from a click through the binding into those
 * components. GeneralMenu's screen list and avatar sprites are read while building, so they must
 * be filled beforehand.
 */
#include "game/scenes/SocialMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Prefabs.h"
#include "game/account/Players_info_item.h"
#include "game/foundation/StaticVariables.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/foundation/visible_btn.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/ClanItem.h"
#include "game/menus/social/ClanMenu.h"
#include "game/menus/social/Itam_clan_wars_payer.h"
#include "game/menus/social/LeaderboardMenu.h"
#include "game/menus/social/LiderbordMenu.h"
#include "game/menus/social/MainProfilMenu.h"
#include "game/menus/social/avaterItem.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectMask2D.h"
#include "ui/RectTransform.h"
#include "ui/ScrollPager.h"
#include "ui/ScrollRect.h"
#include "ui/SpriteRegistry.h"
#include "ui/Toggle.h"

using W = SceneWidgets;

namespace {
// Key under which the entry is registered and which the avatar dropdown names as its item
// template; both sides use this constant, so they can't drift apart.
constexpr const char *AvatarEntryTemplate = "profile avatar entry";
// Positions in GeneralMenu::screens. They must follow the order of that list, or a screen's parts
// land in another screen's object.
constexpr int LeaderboardScreen = 5, ClanScreen = 6, ProfileScreen = 7;
// Distance from one row's top to the next. The row itself is 10 units shorter, which leaves 5
// units free above and below it.
constexpr float LeagueRowHeight = 110.0f;
constexpr int LoadoutPictures = 9;

// Does no bounds check: the list must already reach the given index, so building the profile needs
// at least eight entries, and the object there must be alive.
GameObject *Screen(GeneralMenu *general, int index) {
    return general->screens[index].get();
}

// Turns a bare screen object into a full-size page with its own background. A rect that is already
// there is reused, so a screen prepared elsewhere keeps its component.
RectTransform *ScreenRoot(GameObject *screen) {
    RectTransform *rt = RectTransform::Of(screen);
    if (!rt)
        rt = screen->AddComponent<RectTransform>();
    rt->Stretch();
    W::AddImage(rt, "", {0.10f, 0.13f, 0.20f, 1});
    // Over the main menu's own parts, which lie beside the switcher's screens on the canvas.
    rt->transform()->SetAsLastSibling();
    return rt;
}

Button *BackButton(Transform *parent, std::function<void()> action) {
    return W::BackButton("btn back", parent, {0.1f, 0.95f}, std::move(action));
}

// The wait overlay's warning parts, which the name-taken warning writes into.
void OverlayWarning(EditMenu *edit) {
    // Without an overlay window there is nothing to complete, and the rest of the menu is still
    // built.
    GameObject *blank = edit->blankWindow.get();
    if (!blank)
        return;
    if (!RectTransform::Of(blank))
        blank->AddComponent<RectTransform>()->Stretch();
    // Each part is looked up by its path and added when absent, so an overlay that brings its own
    // parts keeps them and a second call adds no duplicates. The names are part of the contract
    // with the code that looks these parts up, so keep them.
    if (!blank->transform()->Find("bg/paper")) {
        Transform *bg = blank->transform()->Find("bg");
        if (!bg)
            bg = W::Box("bg", blank->transform(), {0.5f, 0.5f}, {900, 300})->transform();
        // The paper takes no raycasts, so it can't catch clicks meant for something else.
        W::AddImage(W::Fill("paper", bg, false), "panel")->raycastTarget = false;
    }
    // Made after the box, so that when both are new the text is the later sibling and is drawn
    // over the paper.
    if (!blank->transform()->Find("Text"))
        W::AddText(W::Box("Text", blank->transform(), {0.5f, 0.5f}, {860, 280}), 48);
}

// The card window's button for a player of the enemy clan; the card shows it instead of its back button.
void EnemyCardButton(Transform *over) {
    // Leaves the window alone when it is absent or already has such a button, which also makes a
    // repeated call harmless to the existing one.
    WindowsOverMenu *overMenu = FindObjectOfType<WindowsOverMenu>();
    if (!overMenu || overMenu->btn_enemy_clan_wars)
        return;
    // Where the card's own close button would be, on the card's panel.
    overMenu->btn_enemy_clan_wars = W::MakeButton("btn_enemy_clan_wars", over, {0.5f, 0.19f}, {360, 120}, "button",
                                                  "upgrade_close", "", W::Bind(overMenu, &WindowsOverMenu::CLosePlayerInfo))
                                        ->gameObject();
    overMenu->btn_enemy_clan_wars->SetActive(false);
}

// Registers the recipe for one line of the avatar list. The function receives a root object and
// builds a complete entry on it, so it must not rely on anything local to this call; it captures
// nothing for that reason.
void RegisterAvatarEntry() {
    // Registered outside the recipe, since the sprite is shared by name between the entries and
    // has to exist before the first of them asks for it.
    SpriteRegistry::Register({"profile avatar lock", SpriteShape::Circle, {0.2f, 0.2f, 0.25f, 0.9f}, 48, 48, 0, "L"});
    Prefabs::Register(AvatarEntryTemplate, [](GameObject *root) {
        RectTransform *rt = root->AddComponent<RectTransform>();
        Image *background = W::AddImage(rt, "panel");
        Toggle *toggle = root->AddComponent<Toggle>();
        toggle->targetGraphic = background;
        Image *picture = W::AddImage(W::Box("Item Image", root->transform(), {0.15f, 0.5f}, {88, 88}), "");
        // Picture and lock ignore raycasts, so a click on either reaches the background, which is
        // the toggle's graphic.
        picture->raycastTarget = false;
        RectTransform *lock = W::Box("lock", root->transform(), {0.85f, 0.5f}, {64, 64}, false);
        W::AddImage(lock, "profile avatar lock")->raycastTarget = false;
        avaterItem *item = root->AddComponent<avaterItem>();
        // The item gets direct references to its parts, so these three must be set here for each
        // new entry.
        item->myToggle = toggle;
        item->arrayImg = picture;
        item->lockObj = lock->gameObject();
    });
}

// Unlike the leaderboard and clan components, MainProfilMenu goes on GeneralMenu's own object and
// not on the screen, so switching the screen object off doesn't switch the component off. It is
// created before the widgets because their handlers bind to it.
void ProfileScreenParts(GeneralMenu *general) {
    RectTransform *root = ScreenRoot(Screen(general, ProfileScreen));
    Transform *screen = root->transform();
    MainProfilMenu *profile = general->gameObject()->AddComponent<MainProfilMenu>();
    W::AddText(W::Box("title", screen, {0.5f, 0.95f}, {700, 110}), 64, "profile_title", TextAnchor::MiddleCenter,
               Color::white());
    BackButton(screen, W::Bind(general, &GeneralMenu::StateProfilUI, false));

    RectTransform *nameBox = W::Box("nickname", screen, {0.5f, 0.84f}, {760, 110});
    W::AddImage(nameBox, "panel");
    InputField *name = nameBox->gameObject()->AddComponent<InputField>();
    name->characterLimit = 25;
    name->textComponent = W::AddText(W::Fill("Text", nameBox->transform()), 52);
    // The same input field is handed to the hub below, so a name written by the hub and one typed
    // by the player meet in one place.
    profile->creantePlayerName = name;
    // The hub writes the player's name into it whenever the name changes.
    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
        hub->playerData_section.createNamePlayer = name;

    RectTransform *avatarBox = W::Box("avatar", screen, {0.5f, 0.72f}, {420, 140});
    Dropdown *avatars = avatarBox->gameObject()->AddComponent<Dropdown>();
    avatars->targetGraphic = W::AddImage(avatarBox, "panel");
    avatars->captionImage = W::AddImage(W::Box("Caption image", avatarBox->transform(), {0.5f, 0.5f}, {120, 120}), "");
    avatars->itemTemplate = AvatarEntryTemplate;
    // The list hangs from the box; its twelve entries end above the screen's bottom edge.
    avatars->itemHeight = 100.0f;
    // Option i shows avatarSprites[i] under the label i + 1, so the first sprite is labelled "1".
    // The dropdown's value is therefore a direct index into the sprite list; an empty list gives
    // no options.
    for (size_t i = 0; i < general->avatarSprites.size(); ++i)
        avatars->options.push_back({std::to_string(i + 1), general->avatarSprites[i]});
    // The chosen index is ignored, as SwtichAvatar takes no argument. The Ref is tested at the
    // time of the call, so a change that arrives after the profile component is destroyed does
    // nothing.
    avatars->onValueChanged.AddPersistentListener([ref = Ref<MainProfilMenu>(profile)](int) {
        if (ref)
            ref->SwtichAvatar();
    });
    profile->dropAvatar = avatars;

    // Region flags, one page each, in the order of the region codes.
    RectTransform *regionBox = W::Box("region", screen, {0.5f, 0.60f}, {240, 160});
    // Clips the long strip of flags to the box, so one 240-unit page shows at a time.
    regionBox->gameObject()->AddComponent<RectMask2D>();
    RectTransform *flags = RectTransform::Create("content", regionBox->transform());
    // The strip is tied to the left edge and to the full height of the box, with its pivot on the
    // left, so page 0 fills the box while the strip is at offset zero.
    flags->SetAnchors({0, 0}, {0, 1});
    flags->SetPivot({0, 0.5f});
    flags->SetSizeDelta({240.0f * MainProfilMenu::RegionCount, 0});
    std::vector<SpritePtr> regionSprites = RegionSprites();
    for (int i = 0; i < MainProfilMenu::RegionCount; ++i) {
        // Centres flag i in its page. With a strip of 240 units per region, flag 0 sits at 120 and
        // flag 1 at 360; being 200 wide, each leaves 20 units on both sides.
        RectTransform *flag = W::Box(MainProfilMenu::RegionCodes[i], flags->transform(),
                                     {(i + 0.5f) / MainProfilMenu::RegionCount, 0.5f}, {200, 140});
        // A region without a sprite keeps an empty page. Dropping it would shift the later flags
        // and break the match between page number and region code.
        W::AddImage(flag, "")->sprite = i < static_cast<int>(regionSprites.size()) ? regionSprites[i] : nullptr;
    }
    ScrollPager *pager = regionBox->gameObject()->AddComponent<ScrollPager>();
    pager->content = flags;
    // Must equal the number of flags in the strip, because the strip's width is computed from the
    // same count.
    pager->pageCount = MainProfilMenu::RegionCount;
    profile->regionValue = pager;
    W::MakeButton("region left", screen, {0.28f, 0.60f}, {110, 110}, "button", "", "<",
                  W::Bind(pager, &ScrollPager::PreviousPage));
    W::MakeButton("region right", screen, {0.72f, 0.60f}, {110, 110}, "button", "", ">",
                  W::Bind(pager, &ScrollPager::NextPage));

    // The nine visibility flags of the card other players see, in flag order.
    SpriteRegistry::Register({"profile visible on", SpriteShape::Circle, {0.30f, 0.75f, 0.35f, 1}, 64, 64, 0, "+"});
    SpriteRegistry::Register({"profile visible off", SpriteShape::Circle, {0.45f, 0.45f, 0.5f, 1}, 64, 64, 0, "-"});
    Transform *flagsPanel = W::Box("visibility", screen, {0.5f, 0.40f}, {1000, 360})->transform();
    // The loop index serves as flag number, as the suffix of the caption key and as grid position,
    // so the order of the flags can't change in one of these alone.
    for (int i = 0; i < StaticVariables::SlotCount; ++i) {
        // Five cells to a row: flags 0 to 4 run from x 0.1 to 0.9 in the upper row, and flag 6
        // falls at x 0.3 in the lower one. The grid has room for ten; an eleventh would land on
        // flag 5.
        Vector2 at{0.1f + 0.2f * (i % 5), i < 5 ? 0.72f : 0.25f};
        RectTransform *item = W::Box("visible " + std::to_string(i), flagsPanel, at, {180, 160});
        W::AddText(W::Box("Text", item->transform(), {0.5f, 0.2f}, {180, 60}), 30,
                   "profile_visible_" + std::to_string(i), TextAnchor::MiddleCenter, Color::white());
        Image *mark = W::AddImage(W::Box("mark", item->transform(), {0.5f, 0.65f}, {90, 90}), "profile visible on");
        visible_btn *toggle = item->gameObject()->AddComponent<visible_btn>();
        toggle->indexVisibility = i;
        toggle->visible_image = mark;
        // Both pictures are fetched by name, so they have to be registered before this loop.
        toggle->visible_on = SpriteRegistry::Get("profile visible on");
        toggle->visible__off = SpriteRegistry::Get("profile visible off");
        Button *press = item->gameObject()->AddComponent<Button>();
        press->targetGraphic = mark;
        press->onClick.AddPersistentListener(W::Bind(toggle, &visible_btn::StateVisibleElement));
    }

    // Pictures of the pens and tanks by id, for the loadout icons; as many as the ownership lists hold.
    for (int i = 0; i < LoadoutPictures; ++i) {
        // Names and labels count from 1 while the lists count from 0: entry 0 holds "profile pen
        // 1" with the label "P1". The entries are appended, so running this twice on one component
        // would double the lists.
        std::string number = std::to_string(i + 1);
        profile->penSprite.push_back(SpriteRegistry::Register(
            {"profile pen " + number, SpriteShape::Circle, {0.85f, 0.75f, 0.30f, 1}, 128, 128, 0, "P" + number}));
        profile->tankSprite.push_back(SpriteRegistry::Register(
            {"profile tank " + number, SpriteShape::Diamond, {0.35f, 0.55f, 0.30f, 1}, 128, 128, 0, "T" + number}));
    }
    // The loadout icons: gun, tank, pen.
    for (int i = 0; i < 3; ++i) {
        // Created with zero alpha, so an icon stays invisible until its colour is changed. The
        // three stand at x 0.3, 0.5 and 0.7.
        Image *icon = W::AddImage(W::Box("icon " + std::to_string(i), screen, {0.3f + 0.2f * i, 0.22f}, {150, 150}), "",
                                  {1, 1, 1, 0});
        icon->raycastTarget = false;
        // The position in this list tells which loadout part an icon stands for, so the loop order
        // matters.
        profile->iconProfill.emplace_back(icon);
    }

    Button *next = W::MakeButton("btn next lvl", screen, {0.3f, 0.1f}, {380, 120}, "button", "profile_nextLevel", "",
                                 W::Bind(profile, &MainProfilMenu::NextUpDamege));
    // The anchor lies above the button: 1.6 of its 120 units is 192, so the 80-unit text starts 32
    // units over the button's top edge. As the button's child it moves along with it.
    RectTransform *damage = W::Box("next lvl", next->transform(), {0.5f, 1.6f}, {500, 80});
    profile->amounDamageTextLvlText = W::AddText(damage, 44, "", TextAnchor::MiddleCenter, Color::white());
    Animator *animator = damage->gameObject()->AddComponent<Animator>();
    animator->AddState(AnimationClip("idle", 1.0f, true));
    // Grows the text from 0.6 to full size within 0.4 seconds. It ends at scale 1, so the text is
    // left at its normal size.
    animator->AddState(AnimationClip("next_lvl", 0.4f).Scale("", {{0.0f, {0.6f, 0.6f, 1}}, {0.4f, {1, 1, 1}}}));
    profile->next_lvl = animator;
    W::MakeButton("btn save", screen, {0.7f, 0.1f}, {380, 120}, "button red", "profile_save", "",
                  W::Bind(profile, &MainProfilMenu::CreatePlayerData));
}

// A row of a league or the player's own row.
GameObject *LeagueRow(const std::string &name, Transform *parent, float y, bool withCard) {
    // The parameter y is the distance from the parent's top to the row's slot. The row object
    // carries the optional card, while everything visible goes into its "content" child.
    RectTransform *row = W::Box(name, parent, {0.5f, 1.0f}, {980, LeagueRowHeight - 10}, false);
    // Hung from its top, so the first row starts at the top of its league and none reaches above it.
    row->SetPivot({0.5f, 1.0f});
    // Offsets grow upwards, hence the minus sign. For the third row y is 220, so it hangs from 225
    // to 325 below the top, and the next begins at 335.
    row->SetAnchoredPosition({0, -y - 5});
    Transform *content = W::Fill("content", row->transform())->transform();
    W::AddImage(RectTransform::Of(content->gameObject()), "panel");
    W::AddText(W::Box("numer Text", content, {0.08f, 0.5f}, {140, 90}), 40);
    W::AddText(W::Box("name Text", content, {0.42f, 0.5f}, {500, 90}), 40, "", TextAnchor::MiddleLeft);
    W::AddText(W::Box("count damage Text", content, {0.78f, 0.5f}, {220, 90}), 40);
    // League rows open a player's card through their info button; the player's own row is made
    // without either.
    if (withCard) {
        Players_info_item *card = row->gameObject()->AddComponent<Players_info_item>();
        W::MakeButton("btn info", content, {0.94f, 0.5f}, {90, 90}, "button", "", "i",
                      W::Bind(card, &Players_info_item::SelectInfoPlayer, true));
    }
    return row->gameObject();
}

GameObject *PodiumRow(int place, Transform *parent, SpritePtr avatar) {
    // First place stands in the middle, second on the left, third on the right. The table has
    // three entries, so place must stay within 0 to 2 and PodiumSize can't grow without extending
    // it.
    const float x[] = {0.5f, 0.2f, 0.8f};
    RectTransform *row =
        W::Box("top " + std::to_string(place + 1), parent, {x[place], place == 0 ? 0.6f : 0.45f}, {320, 360});
    Players_info_item *card = row->gameObject()->AddComponent<Players_info_item>();
    Transform *bg = W::Box("bg", row->transform(), {0.5f, 0.65f}, {200, 200})->transform();
    Image *picture = W::AddImage(W::Fill("ava", bg), "");
    // The caller passes null when there are no avatars, and the picture then simply has no sprite.
    picture->sprite = avatar;
    picture->raycastTarget = false;
    Transform *name = W::Box("bg name", row->transform(), {0.5f, 0.15f}, {320, 110})->transform();
    W::AddImage(RectTransform::Of(name->gameObject()), "panel");
    W::AddText(W::Box("Text", name, {0.4f, 0.7f}, {240, 50}), 34, "", TextAnchor::MiddleCenter);
    W::AddText(W::Box("damage Text", W::Box("damage player", name, {0.4f, 0.25f}, {240, 50})->transform(), {0.5f, 0.5f},
                      {240, 50}),
               30);
    Button *info = W::MakeButton("btn info", name, {0.9f, 0.5f}, {70, 70}, "button", "", "i",
                                 W::Bind(card, &Players_info_item::SelectInfoPlayer, true));
    // Starts disabled, so the card can't be opened from a podium place until something enables the
    // button.
    info->interactable = false;
    return row->gameObject();
}

// Two components share the screen object: LeaderboardMenu gets the rows to fill, LiderbordMenu the
// two tables to switch between. Both must exist before the tabs are bound and the tables stored.
void LeaderboardScreenParts(GeneralMenu *general) {
    GameObject *screenObject = Screen(general, LeaderboardScreen);
    Transform *screen = ScreenRoot(screenObject)->transform();
    LeaderboardMenu *board = screenObject->AddComponent<LeaderboardMenu>();
    LiderbordMenu *tabs = screenObject->AddComponent<LiderbordMenu>();
    BackButton(screen, W::Bind(general, &GeneralMenu::StateLiderorddUI, false));
    // The flag passed to SwitchTable is false for the players' table and true for the clans'
    // table.
    W::MakeButton("tab players", screen, {0.4f, 0.95f}, {300, 100}, "button", "leaderboard_players", "",
                  W::Bind(tabs, &LiderbordMenu::SwitchTable, false));
    W::MakeButton("tab clans", screen, {0.72f, 0.95f}, {300, 100}, "button", "leaderboard_clans", "",
                  W::Bind(tabs, &LiderbordMenu::SwitchTable, true));

    RectTransform *players = W::Box("players table", screen, {0.5f, 0.45f}, {1080, 1700});
    tabs->playersTable = players->gameObject();
    Transform *podium = W::Box("podium", players->transform(), {0.5f, 0.85f}, {1080, 420})->transform();
    for (int place = 0; place < LeaderboardMenu::PodiumSize; ++place)
        board->topPlayers[place] =
            PodiumRow(place, podium, general->avatarSprites.empty() ? nullptr : general->avatarSprites[0]);

    RectTransform *view = W::Box("leagues", players->transform(), {0.5f, 0.38f}, {1000, 1150});
    view->gameObject()->AddComponent<RectMask2D>();
    W::AddImage(view, "", {0, 0, 0, 0.25f});
    RectTransform *content = RectTransform::Create("content", view->transform());
    // Anchored across the top edge with the pivot at the top, so the content grows downwards as
    // its height is set and scrolling starts at the first league.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    ScrollRect *scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;

    const char *leagueNames[] = {"brilliant", "gold", "silver", "bronze", "paper"};
    // Runs parallel to leagueNames: entry l of both belongs to the same league. A new league needs
    // an entry in each and a higher loop limit.
    Ref<GameObject> *leagues[] = {&board->contentBrilliant, &board->contentGold, &board->contentSilver,
                                  &board->contentBronze, &board->contentPaper};
    // Running height of the leagues placed so far, later used to place the lines below them.
    float y = 0;
    for (int l = 0; l < 5; ++l) {
        RectTransform *league = W::Box(std::string("league ") + leagueNames[l], content->transform(), {0.5f, 1.0f},
                                       {1000, LeagueRowHeight * board->countPerLeague});
        league->SetPivot({0.5f, 1});
        league->SetAnchoredPosition({0, -y});
        for (int r = 0; r < board->countPerLeague; ++r)
            LeagueRow("row " + std::to_string(r), league->transform(), LeagueRowHeight * r, true);
        *leagues[l] = league->gameObject();
        // Advances after the league is placed. With 10 rows per league, for example, the leagues
        // would start at 0, 1100, 2200 and so on, and y would end at 5500.
        y += LeagueRowHeight * board->countPerLeague;
    }
    // The gap and the player's own row below the leagues.
    RectTransform *gap = W::Box("looser gap", content->transform(), {0.5f, 1.0f}, {1000, 60}, false);
    // This box keeps its centre pivot, so going 30 further down makes its 60 units start exactly
    // where the last league ends.
    gap->SetAnchoredPosition({0, -y - 30});
    W::AddText(W::Fill("Text", gap->transform()), 44, "", TextAnchor::MiddleCenter, Color::white())->text = ". . .";
    RectTransform *own = W::Box("looser line", content->transform(), {0.5f, 1.0f}, {1000, LeagueRowHeight}, false);
    own->SetPivot({0.5f, 1});
    // Starts right under the 60-unit gap. Its pivot is at the top, so no half height is added
    // here.
    own->SetAnchoredPosition({0, -y - 60});
    LeagueRow("own row", own->transform(), 0, false);
    // Order matters: the gap comes first, then the container of the own row, not the row itself.
    board->looserLine = {Ref<GameObject>(gap->gameObject()), Ref<GameObject>(own->gameObject())};
    // Leagues, gap and own line together; with y at 5500 that is 5670. Too small a height would
    // keep the last line out of scrolling reach.
    content->SetSizeDelta({0, y + 60 + LeagueRowHeight});

    // Takes the same place and size as the players' table, so the two are meant to be shown in
    // turn.
    RectTransform *clans = W::Box("clan table", screen, {0.5f, 0.45f}, {1080, 1700}, false);
    tabs->clanTable = clans->gameObject();
    W::AddText(W::Box("Text", clans->transform(), {0.5f, 0.8f}, {900, 120}), 48, "leaderboard_clansSoon",
               TextAnchor::MiddleCenter, Color::white());
}

void ClanScreenParts(GeneralMenu *general) {
    GameObject *screenObject = Screen(general, ClanScreen);
    Transform *screen = ScreenRoot(screenObject)->transform();
    ClanMenu *clan = screenObject->AddComponent<ClanMenu>();
    // Back goes to ClanMenu here, whereas the other two screens report straight to GeneralMenu.
    BackButton(screen, W::Bind(clan, &ClanMenu::BackFind_a_Clan));

    Transform *start = W::Box("general info", screen, {0.5f, 0.5f}, {1000, 1500})->transform();
    clan->generalInfo = start->gameObject();
    W::AddText(W::Box("Text", start, {0.5f, 0.8f}, {900, 120}), 56, "clan_title", TextAnchor::MiddleCenter,
               Color::white());
    W::MakeButton("btn join", start, {0.5f, 0.55f}, {520, 130}, "button", "clan_join", "",
                  W::Bind(clan, &ClanMenu::JoinClanState, true));
    W::MakeButton("btn create", start, {0.5f, 0.42f}, {520, 130}, "button", "clan_create", "",
                  W::Bind(clan, &ClanMenu::CreateClanState, true));

    Transform *join = W::Box("join clan", screen, {0.5f, 0.5f}, {1000, 1500}, false)->transform();
    // Both fields point to one panel, so hiding it through either hides it for the other too.
    clan->JoinClan = join->gameObject();
    clan->Find_a_Clan = join->gameObject();
    for (int i = 0; i < 4; ++i) {
        // Rows are 0.14 of 1500, or 210 units, apart and 170 high, which leaves 40 units between
        // them.
        RectTransform *row = W::Box("clan " + std::to_string(i), join, {0.5f, 0.85f - 0.14f * i}, {900, 170});
        W::AddImage(row, "panel");
        W::AddText(W::Box("name", row->transform(), {0.35f, 0.5f}, {500, 90}), 44)->text =
            "Clan " + std::to_string(i + 1);
        ClanItem *item = row->gameObject()->AddComponent<ClanItem>();
        W::MakeButton("btn join", row->transform(), {0.82f, 0.5f}, {240, 110}, "button", "clan_join", "",
                      W::Bind(item, &ClanItem::Select_JoinBtn));
    }
    // A child of the screen made after the join panel, so it is drawn over the clan list it asks
    // about.
    Transform *verify = W::Box("verification join clan", screen, {0.5f, 0.5f}, {860, 500}, false)->transform();
    W::AddImage(RectTransform::Of(verify->gameObject()), "panel");
    W::AddText(W::Box("Text", verify, {0.5f, 0.7f}, {800, 140}), 44, "clan_joinQuestion");
    W::MakeButton("btn back", verify, {0.5f, 0.25f}, {300, 110}, "button", "", "OK",
                  W::Bind(clan, &ClanMenu::Back_Verification_JoinClan));
    clan->verification_join_clan = verify->gameObject();

    Transform *create = W::Box("create clan", screen, {0.5f, 0.5f}, {1000, 1500}, false)->transform();
    // As with the join panel, two fields share one object, and a state set through one is seen
    // through the other.
    clan->CreateClan = create->gameObject();
    clan->MeinClanUI = create->gameObject();
    W::AddText(W::Box("Text", create, {0.5f, 0.92f}, {900, 100}), 48, "clan_create", TextAnchor::MiddleCenter,
               Color::white());
    const char *sectionKeys[] = {"clan_chat", "clan_mein", "clan_wars"};
    // Parallel to sectionKeys, and the index is also what the tab passes to SwitchSection.
    // Reordering these arrays has to be matched there.
    Ref<GameObject> *sections[] = {&clan->chatUI, &clan->mein_clanUI, &clan->clan_warsUI};
    for (int i = 0; i < 3; ++i) {
        W::MakeButton(std::string("tab ") + sectionKeys[i], create, {0.2f + 0.3f * i, 0.84f}, {280, 100}, "button",
                      sectionKeys[i], "", W::Bind(clan, &ClanMenu::SwitchSection, i));
        RectTransform *section = W::Box(sectionKeys[i], create, {0.5f, 0.42f}, {960, 1100}, i == 0);
        *sections[i] = section->gameObject();
    }
    // The clan-war list: one's own side on the left, the enemy side on the right.
    Transform *wars = clan->clan_warsUI->transform();
    // Rows 0 to 2 are one's own side and 3 to 5 the enemy's; i % 3 gives the line within a side.
    // Row 4, for instance, is an enemy at height 100 named "Player 2". The rows go into the wars
    // section, so the section loop must have run first.
    for (int i = 0; i < 6; ++i) {
        bool enemy = i >= 3;
        RectTransform *row = W::Box("war row " + std::to_string(i), wars, {enemy ? 0.75f : 0.25f, 0.5f}, {440, 140});
        row->SetAnchoredPosition({0, 300.0f - 200.0f * (i % 3)});
        W::AddImage(row, "panel");
        W::AddText(W::Box("name", row->transform(), {0.5f, 0.5f}, {400, 90}), 40)->text =
            "Player " + std::to_string(i % 3 + 1);
        // The bar is anchored at the row's inner edge, the right one for one's own side and the
        // left one for the enemy, so both face the middle. It starts with zero width, and enemy
        // rows are then widened to 100.
        RectTransform *slide = W::Box("retractable", row->transform(), {enemy ? 0.0f : 1.0f, 0.5f}, {0, 50});
        W::AddImage(slide, "bar fill");
        Itam_clan_wars_payer *player = row->gameObject()->AddComponent<Itam_clan_wars_payer>();
        player->isMain = !enemy;
        player->isEnemy = enemy;
        player->retractable = slide;
        if (enemy)
            slide->SetSizeDelta({100, 50});
        Button *press = row->gameObject()->AddComponent<Button>();
        // Rows of both sides call the same method; isMain and isEnemy, set above, are what tells
        // them apart.
        press->onClick.AddPersistentListener(W::Bind(player, &Itam_clan_wars_payer::SelectMain));
    }
    clan->clan_wars_on =
        W::MakeButton("clan wars on", wars, {0.5f, 0.5f}, {120, 110}, "button", "", ">", [] {})->gameObject();
    clan->clan_wars_off =
        W::MakeButton("clan wars off", wars, {0.5f, 0.5f}, {120, 110}, "button red", "", "X", [] {})->gameObject();
    // The two buttons occupy the same spot between the sides and both start hidden. If both were
    // shown, the one made later would cover the other.
    clan->clan_wars_on->SetActive(false);
    clan->clan_wars_off->SetActive(false);
}
} // namespace

// Needs a valid general and edit, since neither is checked. Call it once for a menu: the screen
// steps add their components and widgets without looking for earlier ones.
void BuildSocialMenuParts(GeneralMenu *general, EditMenu *edit, Transform *over) {
    OverlayWarning(edit);
    EnemyCardButton(over);
    // Comes before the profile screen, whose dropdown refers to the entry by name.
    RegisterAvatarEntry();
    ProfileScreenParts(general);
    LeaderboardScreenParts(general);
    ClanScreenParts(general);
}
