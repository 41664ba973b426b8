/*
 * Builds the gun upgrade screen and the gun collection windows as widget trees, and hands the
 * created texts, images and objects to GunUpgrade, EditMenu and CollectionGun.
 * BuildUpgradeMenuParts is the entry: it adds the GunUpgrade facade to the edit screen's object,
 * registers the sprites, then builds header, popup, tree and description. The order matters, since
 * nodes capture the popup and use sprites by name, and neighbours can be linked only once all
 * twelve nodes exist. A node's upgrade button selects the node and opens the shared popup, whose
 * start button goes back to the facade. The lambda handlers hold Ref handles and test them,
 * because they run long after the build.
 */
#include "game/scenes/UpgradeMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "game/armoury/CollectionGun.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

using W = SceneWidgets;

namespace {
// Indexed by kind, in step with KindColors. The letter and a branch number together name a
// collection entry and its sprite, so kind 2 with branch 3 gives "L3" and "collection L3".
// Reordering one table alone would pair letters with the wrong colours.
const char *const KindLetters[] = {"P", "B", "L", "E", "G", "R"};
const Color KindColors[] = {{0.85f, 0.85f, 0.80f, 1}, {0.65f, 0.55f, 0.35f, 1}, {0.90f, 0.30f, 0.35f, 1},
                            {0.35f, 0.60f, 0.95f, 1}, {0.45f, 0.65f, 0.30f, 1}, {0.95f, 0.55f, 0.20f, 1}};

// Drawings charged per row, the same for every kind; the backend keeps the same table ("upgradeDraftPrices").
constexpr std::array<int, 4> DraftPrices{1, 2, 3, 5};

// One set is registered per build and shared by all nodes. The first three are backgrounds for the
// states of a node, the last two are the bright and the faded icon.
struct NodeSprites {
    SpritePtr locked, running, done, iconOn, iconOff;
};

// Must run before the first Node call. Five sprites go back as handles, while "spinner" and
// "upgrade line" are only registered, because Node asks for those by name.
NodeSprites RegisterNodeSprites() {
    NodeSprites s;
    s.locked = SpriteRegistry::Register(
        {"upgrade node", SpriteShape::RoundedRectangle, {0.30f, 0.34f, 0.42f, 1}, 220, 220, 28, ""});
    s.running = SpriteRegistry::Register(
        {"upgrade node running", SpriteShape::RoundedRectangle, {0.85f, 0.65f, 0.25f, 1}, 220, 220, 28, ""});
    s.done = SpriteRegistry::Register(
        {"upgrade node done", SpriteShape::RoundedRectangle, {0.30f, 0.70f, 0.40f, 1}, 220, 220, 28, ""});
    s.iconOn = SpriteRegistry::Register({"upgrade icon on", SpriteShape::Diamond, Color::white(), 96, 96, 0, "+"});
    s.iconOff =
        SpriteRegistry::Register({"upgrade icon off", SpriteShape::Diamond, {0.6f, 0.6f, 0.65f, 1}, 96, 96, 0, "+"});
    SpriteRegistry::Register({"spinner", SpriteShape::Circle, {1, 1, 1, 0.6f}, 64, 64, 0, "..."});
    SpriteRegistry::Register({"upgrade line", SpriteShape::Rectangle, {0.30f, 0.70f, 0.40f, 1}, 16, 16, 0, ""});
    return s;
}

// An animator whose states only name what the header shows: the icon on ("iconUI") or faded ("iconNone").
void HeaderAnimator(GameObject *go) {
    // The two states mirror each other: one raises the alpha from 0 to 1 in 0.2 seconds, the other
    // lowers it in the same time. The empty path means the animated object itself, where
    // Description names a child instead.
    Animator *animator = go->AddComponent<Animator>();
    animator->AddState(AnimationClip("iconUI", 0.2f).Alpha("", {{0.0f, 0.0f}, {0.2f, 1.0f}}));
    animator->AddState(AnimationClip("iconNone", 0.2f).Alpha("", {{0.0f, 1.0f}, {0.2f, 0.0f}}));
}

// The images get an empty sprite name and the texts no key, so the header has no content of its
// own until the holder of the facade's data supplies it.
void Header(Transform *panel, GunUpgrade *facade) {
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    RectTransform *header = W::Box("header", panel, {0.5f, 0.9f}, {1000, 220});
    W::AddImage(header, "panel");
    RectTransform *gun = W::Box("gun icon", header->transform(), {0.15f, 0.5f}, {180, 180});
    data.iconGunSprite = W::AddImage(gun, "");
    HeaderAnimator(gun->gameObject());
    data.nameGun = W::AddText(W::Box("gun name", header->transform(), {0.5f, 0.5f}, {460, 120}), 56);
    RectTransform *draft = W::Box("draft icon", header->transform(), {0.78f, 0.5f}, {110, 110});
    data.draftImg = W::AddImage(draft, "");
    HeaderAnimator(draft->gameObject());
    data.draftText = W::AddText(W::Box("draft count", header->transform(), {0.92f, 0.5f}, {120, 100}), 48);
    // Slot 0 stays empty so that the picture of drawing k lies at k + 1: drawing 0 is at index 1
    // and drawing 5 at index 6. Removing this entry would shift each kind to its neighbour's
    // picture.
    data.draftIcon.push_back(nullptr);
    // Has to come before the loop, which fetches the pictures by name.
    W::RegisterCurrencyPictures();
    for (int k = 0; k < 6; ++k)
        data.draftIcon.push_back(SpriteRegistry::Get(W::DrawingPicture(k)));
}

// Builds one tree node with all the parts it can show and stores them in the node or in its
// visual_ui. It expects row 0 to 3 and branch 1 to 3 and checks neither, though row indexes
// RowNames directly. Links to other nodes are left to BuildUpgradeMenuParts, as those nodes may
// not exist yet.
upgrade_gun_item *Node(Transform *tree, GunUpgrade *facade, const NodeSprites &sprites, int row, int branch,
                       GameObject *popup) {
    const std::string rowName = LoadDataUpgrade::RowNames[static_cast<size_t>(row)];
    // Branch 2 is the middle column and row 0 the top one. In the 1080 by 1200 tree a column step
    // is 0.2778 * 1080, about 300 units, and a row step 0.24 * 1200 = 288. Nodes of 220 units thus
    // leave gaps of 80 and 68, and the upgrade button hanging below a node has to fit in the
    // latter.
    Vector2 anchor{0.5f + 0.2778f * static_cast<float>(branch - 2), 0.86f - 0.24f * static_cast<float>(row)};
    RectTransform *rt = W::Box(rowName + " " + std::to_string(branch), tree, anchor, {220, 220});
    upgrade_gun_item *node = rt->gameObject()->AddComponent<upgrade_gun_item>();
    node->name_upgrade = rowName;
    node->upgradeValue = branch;
    // Numbers the nodes 0 to 11 row by row: row 2 with branch 3 gives 2 * 3 + 3 - 1 = 8. The title
    // key is built from this number, so changing the formula would swap the titles.
    node->index_item = row * 3 + branch - 1;
    node->startLine = row == 0;
    node->orientation = branch - 1;
    node->m_GunUpgradeCS = facade;

    // The line reaches up to the row above; piece 0 runs toward the left columns, piece 1 toward the right.
    if (row > 0) {
        RectTransform *line = RectTransform::Create("line", rt->transform());
        // Both anchors sit on the middle of the node's top edge, and the offset of 25 lifts the
        // line into the gap between the rows.
        line->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        line->SetSizeDelta({10, 10});
        line->SetAnchoredPosition({0, 25});
        for (int piece = 0; piece < 2; ++piece) {
            RectTransform *p = RectTransform::Create("piece " + std::to_string(piece), line->transform());
            p->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            // Branch 1 has columns only to its right, so both of its pieces point right; in branch
            // 3 both point left. Only the middle branch splits, with piece 0 to the left and piece
            // 1 to the right.
            bool towardRight = branch == 1 || (branch == 2 && piece == 1);
            // The pivot is the end that stays put when a piece is widened: at 0 the piece grows to
            // the right, at 1 to the left. With a centred pivot it would grow both ways.
            p->SetPivot({towardRight ? 0.0f : 1.0f, 0.5f});
            p->SetSizeDelta({10, 10});
            W::AddImage(p, "upgrade line");
        }
        // Lines to a previous row start hidden.
        line->gameObject()->SetActive(false);
        node->line = line;
    } else {
        // The top row has no row above to reach, so its line is a single short bar at the node's
        // lower edge, without the two pieces. Code that handles node->line must not expect
        // children here; startLine tells the two forms apart.
        RectTransform *line = W::Box("line", rt->transform(), {0.5f, 0.0f}, {10, 30}, false);
        W::AddImage(line, "upgrade line");
        node->line = line;
    }

    VisualStates &look = node->visual_ui;
    // The background starts without a sprite and takes one of the three in look.bg. It is also the
    // button's target graphic, so a tap on the node's face selects it.
    Image *bg = W::AddImage(rt, "");
    Button *select = rt->gameObject()->AddComponent<Button>();
    select->targetGraphic = bg;
    select->onClick.AddPersistentListener(W::Bind(node, &upgrade_gun_item::SelectedItem));
    look.bg_img = bg;
    // The order is the meaning here: locked, running, done.
    look.bg = {sprites.locked, sprites.running, sprites.done};
    look.iconActive = sprites.iconOn;
    look.iconDeactive = sprites.iconOff;
    look.icon_gun = W::AddImage(W::Box("icon", rt->transform(), {0.5f, 0.6f}, {96, 96}), "");
    // The icon, the lock and the spinner lie over the background; without this they would catch
    // taps meant for the select button.
    look.icon_gun->raycastTarget = false;
    RectTransform *title = W::Box("title", rt->transform(), {0.5f, 0.2f}, {210, 60});
    W::AddText(title, 30, "upgrade_node_title" + std::to_string(node->index_item), TextAnchor::MiddleCenter,
               Color::white());
    look.title_text_obj = title->gameObject();
    RectTransform *lock = W::Box("lock", rt->transform(), {0.85f, 0.85f}, {60, 60}, false);
    W::AddImage(lock, "lock")->raycastTarget = false;
    look.lock_obj = lock->gameObject();
    // One popup serves all nodes, so the handler keeps a handle to it instead of building its own.
    Ref<GameObject> shownPopup(popup);
    Button *upgrade = W::MakeButton("upgrade", rt->transform(), {0.5f, -0.12f}, {200, 70}, "button",
                                    "upgrade_node_button", "", [ref = Ref<upgrade_gun_item>(node), shownPopup] {
                                        if (!ref || !shownPopup)
                                            return;
                                        // Selection comes before showing the popup. The popup's
                                        // start button passes no node to the facade, so this call
                                        // is what ties the popup to the node that was tapped.
                                        ref->SelectedItem();
                                        shownPopup->SetActive(true);
                                    });
    // Hidden at first, like the lock, time and spinner parts; the node keeps the objects in order
    // to switch them.
    upgrade->gameObject()->SetActive(false);
    look.upgrade_obj = upgrade->gameObject();
    RectTransform *time = W::Box("time", rt->transform(), {0.5f, 0.5f}, {220, 220}, false);
    // Above the node's icon, with the speed-up over its title.
    node->timeText = W::AddText(W::Box("timeText", time->transform(), {0.5f, 0.88f}, {210, 44}), 32, "",
                                TextAnchor::MiddleCenter, Color::white());
    // The speed-up popup is the notification window's panel 0, shared with the research.
    W::MakeButton("speed up", time->transform(), {0.5f, 0.22f}, {190, 66}, "button red", "upgrade_speed_up", "",
                  [ref = Ref<GunUpgrade>(facade)] {
                      if (!ref)
                          return;
                      // The facade prepares the popup before the edit screen opens the panel. The
                      // edit screen is looked up through the facade at tap time and may be absent,
                      // in which case no panel opens.
                      ref->OpenPoupapUpgradeTimeGun();
                      if (EditMenu *edit = ref->Edit())
                          edit->ChoseBasaOpen(EditMenu::SpeedUpPanel);
                  });
    look.time_obj = time->gameObject();
    RectTransform *spinner = W::Box("spiner", rt->transform(), {0.5f, 0.5f}, {80, 80}, false);
    W::AddImage(spinner, "spinner")->raycastTarget = false;
    node->spiner = spinner->gameObject();
    return node;
}

// What a node offers: its prices, its duration and the button that starts it.
GameObject *NodePopup(Transform *panel, GunUpgrade *facade) {
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    // Fills the whole upgrade panel with a dark, half-transparent image, so the tree stays visible
    // behind the body.
    RectTransform *popup = W::Fill("node popup", panel, false);
    W::AddImage(popup, "", {0, 0, 0, 0.6f});
    RectTransform *body = W::Box("body", popup->transform(), {0.5f, 0.5f}, {900, 700});
    W::AddImage(body, "panel");
    W::AddText(W::Box("title", body->transform(), {0.5f, 0.9f}, {800, 90}), 52, "upgrade_popup_title");
    const char *groups[] = {"paper", "glue", "drawing", "gold"};
    const char *keys[] = {"upgrade_price_paper", "upgrade_price_glue", "upgrade_price_drawing", "upgrade_price_gold"};
    // The facade finds the prices by position: 0 paper, 1 glue, 2 drawing, 3 gold. The two name
    // arrays must keep this order. The rows go down from 0.74 in steps of 0.1, so gold lies at
    // 0.44, above the time row at 0.33.
    for (size_t k = 0; k < 4; ++k) {
        RectTransform *group =
            W::Box(groups[k], body->transform(), {0.5f, 0.74f - 0.1f * static_cast<float>(k)}, {700, 80});
        W::AddText(W::Box("count", group->transform(), {0.8f, 0.5f}, {260, 80}), 44, "", TextAnchor::MiddleRight);
        W::AddText(W::Box("caption", group->transform(), {0.3f, 0.5f}, {420, 80}), 40, keys[k], TextAnchor::MiddleLeft);
        // Stores the whole row, not the number, so the amount has to be reached through the row's
        // "count" child and the row can be hidden together with its caption.
        data.uiPriceText[k] = group->gameObject();
    }
    RectTransform *time = W::Box("time", body->transform(), {0.5f, 0.33f}, {700, 80});
    W::AddText(W::Box("caption", time->transform(), {0.3f, 0.5f}, {420, 80}), 40, "upgrade_time_minutes",
               TextAnchor::MiddleLeft);
    data.timeTextPoupap =
        W::AddText(W::Box("time Text", time->transform(), {0.8f, 0.5f}, {260, 80}), 44, "", TextAnchor::MiddleRight);
    Ref<GameObject> shown(popup->gameObject());
    // Shared by both buttons. It copies the handle, so it stays usable after this function has
    // returned.
    auto close = [shown] {
        if (shown)
            shown->SetActive(false);
    };
    W::MakeButton("upgrade BTN", body->transform(), {0.3f, 0.12f}, {360, 110}, "button", "upgrade_start", "",
                  [facade = Ref<GunUpgrade>(facade), close] {
                      // Closes first, so the popup goes away even when the facade no longer
                      // exists.
                      close();
                      if (facade)
                          facade->StartStugybUpgrade();
                  });
    W::MakeButton("close BTN", body->transform(), {0.72f, 0.12f}, {300, 110}, "button red", "upgrade_close", "", close);
    return popup->gameObject();
}

void Description(Transform *panel, GunUpgrade *facade) {
    RectTransform *description = W::Box("description", panel, {0.5f, 0.08f}, {1000, 150});
    Animator *animator = description->gameObject()->AddComponent<Animator>();
    animator->AddState(AnimationClip("idle", 0.1f));
    // Gives the states "mov0" to "mov11", one for each node number from 0 to 11. The clip path
    // "Text" has to match the name of the child made below, or the fade would have nothing to act
    // on.
    for (int n = 0; n < 12; ++n)
        animator->AddState(AnimationClip("mov" + std::to_string(n), 0.3f).Alpha("Text", {{0.0f, 0.0f}, {0.3f, 1.0f}}));
    W::AddText(W::Fill("Text", description->transform()), 36, "", TextAnchor::MiddleCenter, Color::white());
    // The facade gets the animator and not the text, which it can reach as the child "Text".
    facade->LoadDataUpgradeClass.signatureItemText = animator;
}

// The eighteen collection entries (kind by kind, tower branch 1 to 3) and the window greeting a new one.
void Collection(Transform *edit, Transform *over, GameObject *menuObject) {
    // The component goes on the edit screen's object and not on the panel, so it does not depend
    // on the panel being shown.
    CollectionGun *collection = menuObject->AddComponent<CollectionGun>();
    RectTransform *panel = W::Fill("collection", edit, false);
    W::AddImage(panel, "", {0.10f, 0.13f, 0.20f, 0.95f});
    W::AddText(W::Box("title", panel->transform(), {0.5f, 0.92f}, {900, 120}), 64, "collection_title",
               TextAnchor::MiddleCenter, Color::white());
    for (int kind = 0; kind < 6; ++kind)
        for (int branch = 1; branch <= 3; ++branch) {
            // Appended, not concatenated: GCC 12 warns falsely on a string built from a literal in Release.
            std::string name = KindLetters[kind];
            // The same name serves the entry object, the sprite and the sprite's label, for
            // example "B2".
            name += std::to_string(branch);
            RectTransform *entry = W::Box(
                "entry " + name, panel->transform(),
                {0.25f + 0.25f * static_cast<float>(branch - 1), 0.8f - 0.12f * static_cast<float>(kind)}, {200, 200});
            // Registered just before use, because the image below asks for the sprite by name.
            SpriteRegistry::Register({"collection " + name, SpriteShape::Diamond, KindColors[kind], 200, 200, 0, name});
            Image *picture = W::AddImage(entry, "collection " + name);
            picture->raycastTarget = false;
            // A faint cover with a question mark over the picture, as a child of the entry so that
            // it can be switched off alone.
            RectTransform *missing = W::Box("missing", entry->transform(), {0.5f, 0.5f}, {200, 200});
            W::AddImage(missing, "panel", {1, 1, 1, 0.25f})->raycastTarget = false;
            W::AddText(W::Fill("Text", missing->transform()), 60, "", TextAnchor::MiddleCenter, Color::white())->text =
                std::string(1, '?');
            // The position follows from the loops as kind * 3 + branch - 1, so "L3" is entry 2 * 3
            // + 2 = 8. Swapping the loops would change the entry each index stands for.
            collection->m_guns.emplace_back(picture);
        }
    Ref<GameObject> shownPanel(panel->gameObject());
    W::MakeButton("close BTN", panel->transform(), {0.5f, 0.06f}, {360, 110}, "button red", "upgrade_close", "",
                  [shownPanel] {
                      if (shownPanel)
                          shownPanel->SetActive(false);
                  });

    // Placed on the `over` layer and not inside the collection panel, so it can greet a new gun
    // while that panel is closed.
    RectTransform *window = W::Fill("new collection gun", over, false);
    W::AddImage(window, "", {0, 0, 0, 0.7f});
    W::AddText(W::Box("Text", window->transform(), {0.5f, 0.6f}, {900, 300}), 60, "collection_new_entry",
               TextAnchor::MiddleCenter, Color::white());
    Ref<GameObject> shownWindow(window->gameObject());
    W::MakeButton("apply BTN", window->transform(), {0.5f, 0.35f}, {360, 120}, "button", "", "OK", [shownWindow] {
        if (shownWindow)
            shownWindow->SetActive(false);
    });
    collection->m_windowCollections = window->gameObject();
}
// Page 1 of the speed-up popup: the gold price of the rest of the running upgrade, gold or a video.
void SpeedUpPage(EditMenu *edit, GunUpgrade *facade) {
    size_t panel = EditMenu::SpeedUpPanel;
    // The popup is built elsewhere and must exist by now. The index is checked before the slot is
    // read, and an absent window ends in the same error as an absent page.
    Transform *popup = panel < edit->chieldWin.size() && edit->chieldWin[panel] ? edit->chieldWin[panel]->transform()
                                                                               : nullptr;
    Transform *page = popup ? popup->Find("content 1") : nullptr;
    if (!page) {
        Log::Error("The upgrade speed-up has no page in the speed-up popup");
        return;
    }
    // Both ways to pay call the same facade method and differ only in the word passed, "gold" or
    // "ads". The returned price text is kept so that the facade can update it.
    facade->priceTextAdsTime =
        W::SpeedUpPage(page, "speed_up_upgrade_title", edit->GetComponent<GeneralMenu>(),
                       W::Bind(facade, &GunUpgrade::ADSTimeUpgrade, std::string("gold")),
                       W::Bind(facade, &GunUpgrade::ADSTimeUpgrade, std::string("ads")));
}
} // namespace

// Needs a valid canvas, since it is searched before any check. When the screen or its controller
// is absent, it logs and builds nothing.
void BuildUpgradeMenuParts(Transform *canvas, Transform *over, EditMenu *edit) {
    Transform *editScreen = canvas->Find("EditUI");
    if (!editScreen || !edit) {
        Log::Error("The upgrade screen needs the menu's \"EditUI\" screen and its edit screen controller");
        return;
    }
    GunUpgrade *facade = edit->gameObject()->AddComponent<GunUpgrade>();
    // The two components point at each other; both links are set before any part is built.
    facade->EditMenuCS = edit;
    edit->GunUpgradeCS = facade;
    NodeSprites sprites = RegisterNodeSprites();
    // Each kind gets the same four prices, so a branch taken through all rows costs 1 + 2 + 3 + 5
    // = 11 drawings.
    for (PriceUpgradeGun &kind : facade->GroupPriceUpgradeClass.PriceUpgrade)
        kind.draftPrice = DraftPrices;

    RectTransform *panel = W::Fill("upgrade", editScreen, false);
    edit->upgrade = panel->gameObject();
    W::AddImage(panel, "", {0.12f, 0.15f, 0.22f, 1});
    Header(panel->transform(), facade);
    // Built ahead of the tree because each node's button captures it.
    GameObject *popup = NodePopup(panel->transform(), facade);
    RectTransform *tree = W::Box("tree", panel->transform(), {0.5f, 0.48f}, {1080, 1200});
    std::array<std::array<upgrade_gun_item *, 3>, 4> nodes{};
    for (int row = 0; row < 4; ++row)
        for (int branch = 1; branch <= 3; ++branch) {
            upgrade_gun_item *node = Node(tree->transform(), facade, sprites, row, branch, popup);
            nodes[static_cast<size_t>(row)][static_cast<size_t>(branch - 1)] = node;
            // The same node goes into the facade's table by row and column and into the edit
            // screen's flat list, which grows in the order of index_item.
            facade->LineItemUpgradeClass[static_cast<size_t>(row)].itemLine[static_cast<size_t>(branch - 1)] = node;
            edit->itemArrayUpgrade.emplace_back(node);
        }
    // A second pass, since a node points to columns and rows that the first pass may not have
    // reached when it was made.
    for (size_t row = 0; row < 4; ++row)
        for (size_t column = 0; column < 3; ++column) {
            upgrade_gun_item *node = nodes[row][column];
            // The other two nodes of the row, wrapping round: column 0 gets 1 and 2, column 1 gets
            // 2 and 0, column 2 gets 0 and 1.
            node->stack_item = {nodes[row][(column + 1) % 3], nodes[row][(column + 2) % 3]};
            // Each lower node lists all three nodes of the row above, not just the one in its own
            // column. The top row keeps an empty list.
            if (row > 0)
                node->previous_item = {nodes[row - 1][0], nodes[row - 1][1], nodes[row - 1][2]};
        }
    Description(panel->transform(), facade);
    SpeedUpPage(edit, facade);
    // Later siblings are drawn on top. The popup was made before the tree and the description, so
    // without this they would cover it.
    popup->transform()->SetAsLastSibling();

    Collection(editScreen, over, edit->gameObject());
    // The lookup relies on Collection having just made a child with this very name; its result is
    // used unchecked.
    Ref<GameObject> collection(editScreen->Find("collection")->gameObject());
    W::MakeButton("collection BTN", panel->transform(), {0.85f, 0.78f}, {280, 90}, "button", "collection_open", "",
                  [collection] {
                      if (collection)
                          collection->SetActive(true);
                  });
}
