/*
 * Builds the garage's share of the menu under an existing canvas: the inventory grid, the sell,
 * repair and open-slot windows, the balance counters and the market screen. BuildGarageMenuParts
 * runs the builders in turn, and the inventory goes first because it registers the gun pictures
 * that the market later names. The builders create widgets and store them in the fields and lists
 * of EditMenu's slot view, the menu hub and MarketMenu. Button presses reach those components
 * through callbacks, many of which hold a Ref and do nothing once their target is gone.
 */
#include "game/scenes/GarageMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "game/armoury/ChoseInventory.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ItemControllScrollLoop.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/armoury/MarketItem.h"
#include "game/armoury/MarketMenu.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

using W = SceneWidgets;

namespace {
// Three cells and two gaps take 3 * 330 + 2 * 14 = 1018 units across and 3 * 300 + 2 * 14 = 928
// down, which fits the 1040 by 960 inventory panel. Larger values here need a larger panel in
// BuildInventory.
constexpr float CellWidth = 330.0f;
constexpr float CellHeight = 300.0f;
constexpr float CellGap = 14.0f;

// Places the cells of the inventory grid by their sibling order, three to a row, so that a cell moved
// to the end of its siblings shows last.
class GarageCellGrid : public Component {
public:
    // Places the cells anew on each call rather than once at build time, so a change in sibling
    // order shows without anyone telling the grid.
    void LateUpdate() override {
        // The column is i % 3 and the row i / 3, both measured from the middle cell. Child 5 is in
        // column 2 of row 1, so it lands at (344, 0); child 7 lands at (0, -314). A child without
        // a RectTransform is skipped but still uses up its place.
        for (int i = 0; i < transform()->childCount(); ++i)
            if (RectTransform *cell = RectTransform::Of(transform()->GetChild(i)->gameObject()))
                cell->SetAnchoredPosition({(static_cast<float>(i % 3) - 1.0f) * (CellWidth + CellGap),
                                           (1.0f - static_cast<float>(i / 3)) * (CellHeight + CellGap)});
    }
};

// Indexed by gun kind, 0 to 5, as are KindLetters and the list table in RegisterPictures; a new
// kind needs an entry in all three.
const Color KindColors[] = {{0.93f, 0.93f, 0.88f, 1}, {0.75f, 0.6f, 0.3f, 1}, {0.9f, 0.25f, 0.3f, 1},
                            {0.35f, 0.6f, 0.95f, 1},  {0.4f, 0.7f, 0.35f, 1}, {0.95f, 0.55f, 0.2f, 1}};
const char *const KindLetters[] = {"P", "B", "L", "E", "G", "R"};
// The kind's letter, then the first tower row's branch, "+" when fully upgraded, "*" for a premium gun.
const char *const VariantLabels[] = {"", "1", "2", "3", "1+", "2+", "3+", "*"};

// Registers one picture per variant under the name "gun <kind> <variant>", the scheme by which
// BuildMarket asks for its pictures. Kind 1 with variant 6 is named "gun 1 6" and labelled "B3+".
// GunPictures must not exceed the eight entries of VariantLabels.
SlotController::GunSprites GunSprites(int kind) {
    SlotController::GunSprites sprites;
    for (int i = 0; i < SlotController::GunPictures; ++i)
    {
        std::string label = KindLetters[kind];
        label += VariantLabels[i];
        sprites.push_back(SpriteRegistry::Register({"gun " + std::to_string(kind) + " " + std::to_string(i),
                                                    SpriteShape::RoundedRectangle, KindColors[kind], 128, 128, 16,
                                                    label}));
    }
    return sprites;
}

void RegisterPictures(SlotController &view) {
    // The order of these pointers gives each list its kind: laserGunIcon stands at 2 and so gets
    // the pictures with the letter "L".
    SlotController::GunSprites *lists[] = {&view.paperGunIcon,  &view.bulletGunIcon,   &view.laserGunIcon,
                                           &view.energiGunIcon, &view.grenaderGunIcon, &view.rocketsGunIcon};
    for (int k = 0; k < 6; ++k)
        *lists[k] = GunSprites(k);
    view.iconPlus = SpriteRegistry::Register({"cell plus", SpriteShape::Circle, {0.85f, 0.9f, 1, 1}, 96, 96, 0, "+"});
    view.iconLock =
        SpriteRegistry::Register({"cell lock", SpriteShape::Circle, {0.3f, 0.3f, 0.35f, 1}, 96, 96, 0, "L"});
    // Fully transparent, so an icon that shows this sprite leaves the cell's frame visible behind
    // it.
    view.normalCells = SpriteRegistry::Register({"cell normal", SpriteShape::Rectangle, {1, 1, 1, 0}, 96, 96, 0, ""});
    view.premiumCells =
        SpriteRegistry::Register({"cell premium offer", SpriteShape::Diamond, {1, 0.8f, 0.2f, 1}, 128, 128, 0, "$"});
    const Color rowColors[] = {
        {0.9f, 0.4f, 0.3f, 1}, {0.9f, 0.7f, 0.3f, 1}, {0.4f, 0.5f, 0.9f, 1}, {0.4f, 0.8f, 0.5f, 1}};
    // The list is filled by appending, so clearing it first keeps it at twelve entries if the view
    // already held some.
    view.miniUpgradeIcon.clear();
    // Three pictures per upgrade row: i / 3 picks the colour and i % 3 + 1 the printed step. Entry
    // 7 has the third row's colour and the number 2.
    for (int i = 0; i < 12; ++i)
        view.miniUpgradeIcon.push_back(
            SpriteRegistry::Register({"mini upgrade " + std::to_string(i), SpriteShape::Circle, rowColors[i / 3], 40,
                                      40, 0, std::to_string(i % 3 + 1)}));
}

// A button with no caption and no binding of its own: the component beside it binds the press.
Button *PlainButton(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size) {
    RectTransform *rt = W::Box(name, parent, anchor, size);
    Button *button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = W::AddImage(rt, "panel");
    return button;
}

// A cell's action button: one of three along the cell's foot.
Button *SmallButton(const std::string &name, Transform *parent, Vector2 anchor, const std::string &key,
                    std::function<void()> action) {
    Button *button = W::MakeButton(name, parent, anchor, {104, 66}, "button", key, "", std::move(action));
    // The caption is looked up by the child name "Text" and left alone if there is none. Best fit
    // lets a long translation shrink from 28 down to 16 to stay inside the 104-unit button.
    if (Transform *label = button->transform()->Find("Text")) {
        Text *text = label->gameObject()->GetComponent<Text>();
        text->fontSize = 28;
        text->resizeTextForBestFit = true;
        text->resizeTextMaxSize = 28;
        text->resizeTextMinSize = 16;
    }
    return button;
}

// Builds one inventory cell with the widgets for its different states stacked in the same area,
// and hands them to ItemInveroryCells through its fields. The sprite names used here must already
// be registered, which is why BuildInventory calls RegisterPictures first.
ItemInveroryCells *Cell(int index, Transform *grid, EditMenu *edit, GeneralMenu *general) {
    RectTransform *root = W::Box("cell " + std::to_string(index), grid, {0.5f, 0.5f}, {CellWidth, CellHeight});
    ItemInveroryCells *cell = root->gameObject()->AddComponent<ItemInveroryCells>();
    // The index stays with the cell for good, while GarageCellGrid places it by sibling order.
    // After a reorder the two can differ, so neither can stand in for the other.
    cell->indexCellsPosition = index;
    cell->EditMenuCS = edit;
    cell->normalGun =
        SpriteRegistry::Register({"cell frame", SpriteShape::RoundedRectangle, Color::white(), 128, 128, 20, ""});
    cell->premiumGun = SpriteRegistry::Register(
        {"cell frame premium", SpriteShape::RoundedRectangle, {1, 0.85f, 0.4f, 1}, 128, 128, 20, ""});

    RectTransform *frame = W::Fill("frame", root->transform());
    W::AddImage(frame, "cell frame", {0.23922f, 0.44706f, 0.61961f, 1});
    cell->iconUI = frame->gameObject()->AddComponent<CanvasGroup>();
    // The frame's opacity marks the equipped gun: it holds the pictures, while the labels and buttons over it
    // stay clear.
    Transform *pictures = frame->transform();
    Transform *body = root->transform();
    // Starts on the transparent picture, so the cell shows no gun until one is assigned. The icon
    // gives up raycasts so that it does not catch touches itself.
    cell->icon = W::AddImage(W::Box("icon", pictures, {0.5f, 0.6f}, {140, 140}), "cell normal");
    cell->icon->raycastTarget = false;
    // The top line: the equipped mark on the left, the durability on the right.
    cell->textUsed = W::AddText(W::Box("used", body, {0.36f, 0.92f}, {210, 40}), 26, "market_gun_used",
                                TextAnchor::MiddleLeft, {0.7f, 1.0f, 0.7f, 1})
                         ->gameObject();
    cell->textUsed->SetActive(false);

    cell->nameGun =
        W::AddText(W::Box("name", body, {0.5f, 0.3f}, {310, 44}), 30, "", TextAnchor::MiddleCenter, Color::white());
    cell->Durability = W::AddText(W::Box("durability", body, {0.86f, 0.92f}, {90, 40}), 28, "", TextAnchor::MiddleRight,
                                  Color::white());
    RectTransform *minis = W::Box("mini icons", pictures, {0.1f, 0.6f}, {48, 200});
    // The four marks run downwards at 0.85, 0.62, 0.39 and 0.16 of a 200-unit box, a step of 46
    // for 40-unit pictures. They start with a fully transparent colour, so setting a sprite alone
    // would not make them visible.
    for (int i = 0; i < 4; ++i) {
        Image *mini =
            W::AddImage(W::Box("mini " + std::to_string(i), minis->transform(), {0.5f, 0.85f - 0.23f * i}, {40, 40}),
                        "", {0, 0, 0, 0});
        mini->raycastTarget = false;
        cell->miniIcon[static_cast<size_t>(i)] = mini;
    }
    // Callbacks hold this Ref instead of the bare pointer and test it at the moment of the press,
    // since a button's action may run after the cell is gone.
    Ref<ItemInveroryCells> ref(cell);
    // Turns a method without parameters into a guarded button action, so the equip, sell, repair
    // and open buttons share one check.
    auto call = [ref](void (ItemInveroryCells::*method)()) {
        return [ref, method] {
            if (ref)
                (ref.get()->*method)();
        };
    };
    GameObject *equip =
        SmallButton("equip btn", body, {0.18f, 0.12f}, "market_equip_button", call(&ItemInveroryCells::SelectedUse))
            ->gameObject();
    GameObject *sell =
        SmallButton("sell btn", body, {0.82f, 0.12f}, "market_sell_button", call(&ItemInveroryCells::TrySellGun))
            ->gameObject();
    Ref<EditMenu> menu(edit);
    // The cell hands its gun to the upgrade screen first, so the screen's collection check sees this gun's
    // kind and not the one shown before.
    GameObject *upgrade = SmallButton("upgrade btn", body, {0.5f, 0.12f}, "market_upgrade_button", [ref, menu, index] {
                              if (ref)
                                  ref->DrawingGunUpgrade();
                              if (menu && menu->GunUpgradeCS)
                                  menu->GunUpgradeCS->SelectUpgradeGun(index);
                          })->gameObject();
    // Repair has the same anchor and size as upgrade, so just one of the two should be active at a
    // time; the cell starts with upgrade.
    GameObject *repair =
        SmallButton("repair btn", body, {0.5f, 0.12f}, "market_repair_short", call(&ItemInveroryCells::TryRepairGun))
            ->gameObject();
    repair->SetActive(false);
    // The three lists group the widgets by cell state: holding a gun, open but empty, and locked.
    // The "used" mark and the premium shop button are in none of them and have to be switched on
    // their own.
    cell->FilledCell = {
        cell->nameGun->gameObject(), cell->Durability->gameObject(), minis->gameObject(), equip, sell, upgrade, repair};

    GameObject *hint = W::AddText(W::Box("create hint", body, {0.5f, 0.2f}, {300, 60}), 26, "market_create_gun_hint",
                                  TextAnchor::MiddleCenter, Color::white())
                           ->gameObject();
    cell->OpenCell = {hint};
    // Overlaps the create hint and the row of small buttons, so it starts inactive, as does the
    // premium button below.
    GameObject *open = W::MakeButton("open slot btn", body, {0.5f, 0.15f}, {220, 70}, "button", "market_open_slot", "",
                                     call(&ItemInveroryCells::TryOpenSlot))
                           ->gameObject();
    cell->ClosedCell = {open};
    open->SetActive(false);
    // This button is bound to the general menu and not to the cell, because it leaves the garage
    // for the shop by calling StateShopUI with true.
    cell->shopPremiumBtn = W::MakeButton("premium shop btn", body, {0.5f, 0.15f}, {220, 70}, "button red",
                                         "market_premium_offer", "", W::Bind(general, &GeneralMenu::StateShopUI, true))
                               ->gameObject();
    cell->shopPremiumBtn->SetActive(false);
    return cell;
}

// Gives the object two animation states that differ only in opacity, 1.0 for shown and 0.4 for
// dim. The CanvasGroup is added so that the opacity applies to everything under the object. Note
// the parameter order: the dim state's name comes first.
Animator *FadeAnimator(GameObject *go, const char *dim, const char *shown) {
    go->AddComponent<CanvasGroup>();
    Animator *animator = go->AddComponent<Animator>();
    for (auto [state, alpha] : {std::pair{shown, 1.0f}, std::pair{dim, 0.4f}}) {
        AnimationClip clip(state, 0.3f);
        // With a single key at time 0 the clip holds one value for its whole 0.3 seconds; it is
        // not a ramp from the other state's opacity.
        clip.tracks.push_back({"", AnimProperty::Alpha, {{0.0f, {alpha}}}});
        animator->AddState(clip);
    }
    return animator;
}

// Fills the slot view of EditMenu: first the pictures, then the panel with its fade states, then
// nine cells for the three-by-three grid.
void BuildInventory(Transform *editScreen, EditMenu *edit, GeneralMenu *general) {
    SlotController &view = edit->SlotControllerClass;
    RegisterPictures(view);
    RectTransform *panel = W::Box("inventory", editScreen, {0.5f, 0.65f}, {1040, 960});
    view.invertorySwitch = FadeAnimator(panel->gameObject(), "invertory gun 0", "invertory gun 1");
    RectTransform *grid = W::Box("cells", panel->transform(), {0.5f, 0.5f}, {1040, 960});
    // The grid component sits on the direct parent of the cells because it arranges its own
    // children. Anything else put under "cells" would take a place in the grid.
    grid->gameObject()->AddComponent<GarageCellGrid>();
    ItemControllScrollLoop *scroll = panel->gameObject()->AddComponent<ItemControllScrollLoop>();
    // Cleared before the loop appends, so that position i in the list is the cell built with index
    // i.
    view.ItemInveroryCellsCS.clear();
    for (int i = 0; i < 9; ++i) {
        ItemInveroryCells *cell = Cell(i, grid->transform(), edit, general);
        view.ItemInveroryCellsCS.emplace_back(cell);
        // The scroll component gets the same cells in the same order, so an index means the same
        // cell in both lists.
        scroll->itemScroll.emplace_back(RectTransform::Of(cell->gameObject()));
    }
}

// Builds an icon with an amount beside it and returns the text, which starts without a caption.
// The label is the name of the text's object, not words to show: "item glue" with "GlueText" gives
// the path item glue/GlueText.
Text *PriceItem(const std::string &name, const std::string &label, Transform *parent, Vector2 anchor,
                const char *sprite, Color ink = W::Ink) {
    RectTransform *item = W::Box(name, parent, anchor, {300, 80});
    W::AddImage(W::Box("icon", item->transform(), {0.15f, 0.5f}, {64, 64}), sprite);
    return W::AddText(W::Box(label, item->transform(), {0.65f, 0.5f}, {190, 80}), 44, "", TextAnchor::MiddleLeft, ink);
}

// A window of two panels: the quote "shop APPLY" (shown first) and the result "notification APPLY". The
// quote's confirm switches to the result; the result's button closes the window and reloads the slots,
// which shows what the backend changed.
GameObject *ConfirmWindow(const std::string &name, Transform *over, EditMenu *edit, bool tankIcon) {
    RectTransform *window = W::Fill(name, over, false);
    W::AddImage(window, "", {0, 0, 0, 0.7f});
    RectTransform *quote = W::Box("shop APPLY", window->transform(), {0.5f, 0.5f}, {900, 700});
    W::AddImage(quote, "panel");
    RectTransform *result = W::Box("notification APPLY", window->transform(), {0.5f, 0.5f}, {900, 700}, false);
    W::AddImage(result, "panel");
    W::AddText(W::Box("Text", result->transform(), {0.5f, 0.6f}, {820, 300}), 48);
    // The button actions share these references to the window and its two panels, so each press
    // checks that they still exist before switching them.
    Ref<GameObject> shown(window->gameObject()), quotePanel(quote->gameObject()), resultPanel(result->gameObject());
    // This action only swaps the panels and sends nothing itself. Both panels have a button named
    // "apply BTN", so a search for one has to start from the right panel.
    W::MakeButton("apply BTN", quote->transform(), {0.7f, 0.12f}, {320, 120}, "button", "market_apply", "",
                  [quotePanel, resultPanel] {
                      if (quotePanel && resultPanel) {
                          quotePanel->SetActive(false);
                          resultPanel->SetActive(true);
                      }
                  });
    // Hiding the window is enough here: the button lies on the quote, so the quote is the active
    // panel and the window opens on it again.
    W::MakeButton("close BTN", quote->transform(), {0.3f, 0.12f}, {320, 120}, "button red", "market_cancel", "",
                  [shown] {
                      if (shown)
                          shown->SetActive(false);
                  });
    Ref<EditMenu> menu(edit);
    W::MakeButton("apply BTN", result->transform(), {0.5f, 0.12f}, {320, 120}, "button", "", "OK",
                  [shown, quotePanel, resultPanel, menu] {
                      if (!shown || !quotePanel || !resultPanel)
                          return;
                      // The panels go back to the quote before the window is hidden; otherwise the
                      // next opening would start on the old result.
                      resultPanel->SetActive(false);
                      quotePanel->SetActive(true);
                      shown->SetActive(false);
                      // Checked apart from the window's own parts, so the window still closes when
                      // the menu is gone and only the reload is skipped.
                      if (menu)
                          menu->LoadDataGunClass.GetPlayerData();
                  });
    if (tankIcon) {
        RectTransform *icon = W::Box("icon tank", result->transform(), {0.5f, 0.85f}, {160, 160});
        W::AddImage(icon, "tank logo");
        Animator *animator = icon->gameObject()->AddComponent<Animator>();
        animator->AddState(AnimationClip("idle", 1.0f, true));
        AnimationClip spin("repair tank apply", 0.6f);
        // One full turn in 0.6 seconds; ending on 360 leaves the icon upright, as it was at 0.
        spin.tracks.push_back({"", AnimProperty::ZRotation, {{0.0f, {0}}, {0.6f, {360}}}});
        animator->AddState(spin);
    }
    return window->gameObject();
}

void BuildWindows(Transform *over, EditMenu *edit) {
    // Comes before the first PriceItem, which asks for its "price ..." picture by name.
    W::RegisterCurrencyPictures();

    // ConfirmWindow returns the whole window, and the lookup by name picks its quote panel. What
    // is added there disappears with the quote when the result is shown. The name must match the
    // one ConfirmWindow gives the panel.
    Transform *sell = ConfirmWindow("verification gun sell", over, edit, false)->transform()->Find("shop APPLY");
    W::AddText(W::Box("Title", sell, {0.5f, 0.88f}, {820, 80}), 48, "market_sell_title");
    W::AddText(W::Box("NameTExt", sell, {0.5f, 0.72f}, {820, 80}), 52);
    PriceItem("item glue", "GlueText", sell, {0.3f, 0.45f}, "price glue");
    PriceItem("item paper", "PaperText", sell, {0.7f, 0.45f}, "price paper");

    // Only the repair window passes true, which puts the tank icon with its "repair tank apply"
    // spin on the result panel.
    Transform *repair = ConfirmWindow("verification gun repair", over, edit, true)->transform()->Find("shop APPLY");
    W::AddText(W::Box("InfoText", repair, {0.5f, 0.75f}, {820, 200}), 44);
    PriceItem("item glue", "GlueText", repair, {0.3f, 0.45f}, "price glue");
    PriceItem("item paper", "PaperText", repair, {0.7f, 0.45f}, "price paper");

    Transform *open = ConfirmWindow("verification Open Slot", over, edit, false)->transform()->Find("shop APPLY");
    W::AddText(W::Box("Title", open, {0.5f, 0.8f}, {820, 160}), 48, "market_open_slot_title");
    PriceItem("item Gold", "price", open, {0.5f, 0.45f}, "price gold");
}

// The balances along the bottom of the menu, and the six drawings above the inventory.
void BuildCounters(Transform *canvas, Transform *editScreen) {
    // The hub is searched for in the scene, so it must exist before this runs. Without it neither
    // row of counters is built, but the caller still goes on to the market.
    AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
    if (!hub) {
        Log::Error("The garage counters have no menu hub");
        return;
    }
    // Between the Play button and the screen switcher, on every screen.
    RectTransform *bar = W::Box("currency bar", canvas, {0.5f, 0.152f}, {1080, 90});
    // These pointers, the names and the sprites are matched by position: entry 2 is gold in all
    // three arrays. The texts are appended, so counters that are already in the hub's lists stay
    // there.
    std::vector<Ref<Text>> *lists[] = {&hub->paper_section.arrayPaperTextNow, &hub->glue_section.arrayGlueTextNow,
                                       &hub->gold_section.arrayGoldTextNow, &hub->drawing_section.AmountDrawingText};
    const char *names[] = {"paper", "glue", "gold", "drawings"};
    W::RegisterCurrencyPictures();
    const char *sprites[] = {"price paper", "price glue", "price gold", "price drawing"};
    // Centres each item in its quarter of the bar: 0.125, 0.375, 0.625 and 0.875.
    for (int i = 0; i < 4; ++i)
        lists[i]->push_back(
            PriceItem(names[i], "Text", bar->transform(), {0.125f + 0.25f * i, 0.5f}, sprites[i], Color::white()));

    RectTransform *drawings = W::Box("drawings", editScreen, {0.5f, 0.93f}, {1040, 90});
    std::vector<Ref<Text>> *kinds[] = {
        &hub->drawing_section.B1_arrayDrawingTextNow, &hub->drawing_section.B2_arrayDrawingTextNow,
        &hub->drawing_section.B3_arrayDrawingTextNow, &hub->drawing_section.B4_arrayDrawingTextNow,
        &hub->drawing_section.B5_arrayDrawingTextNow, &hub->drawing_section.B6_arrayDrawingTextNow};
    // The object names count from 1 while the lists and DrawingPicture count from 0: k = 0 makes
    // "B1" at 0.5 / 6, about 0.083, and k = 5 makes "B6" at about 0.917.
    for (int k = 0; k < 6; ++k) {
        RectTransform *item =
            W::Box(std::string("B") + std::to_string(k + 1), drawings->transform(), {(k + 0.5f) / 6.0f, 0.5f}, {170, 90});
        W::AddImage(W::Box("icon", item->transform(), {0.3f, 0.5f}, {70, 70}), W::DrawingPicture(k));
        kinds[k]->push_back(W::AddText(W::Box("Text", item->transform(), {0.78f, 0.5f}, {80, 80}), 36, "",
                                       TextAnchor::MiddleLeft, Color::white()));
    }
}

// The market screen: its backdrop with the title and the way back (child 0), the offers (child 1) and the
// player's own items to choose from (child 2), as the switcher takes them, then the two confirmation panels.
void BuildMarket(Transform *marketScreen, GeneralMenu *general) {
    // The screen may arrive as a plain object. It then gets a stretched RectTransform first,
    // because the parts below are anchored relative to it.
    if (!RectTransform::Of(marketScreen->gameObject()))
        marketScreen->gameObject()->AddComponent<RectTransform>()->Stretch();
    MarketMenu *market = marketScreen->gameObject()->AddComponent<MarketMenu>();
    RectTransform *bg = W::Fill("bg", marketScreen);
    W::AddImage(bg, "", {0.10f, 0.13f, 0.20f, 1});
    W::AddText(W::Box("title", bg->transform(), {0.5f, 0.93f}, {700, 110}), 72, "market_title",
               TextAnchor::MiddleCenter, Color::white());
    W::BackButton("back BTN", bg->transform(), {0.1f, 0.93f}, W::Bind(general, &GeneralMenu::StateMarketUI, false));

    RectTransform *offers = W::Box("MarketGrid", marketScreen, {0.5f, 0.5f}, {1040, 1300});
    RectTransform *choice = W::Box("ChoseItem", marketScreen, {0.5f, 0.5f}, {1040, 1300}, false);
    market->MarketGrid = offers->gameObject();
    market->ChoseItem = choice->gameObject();
    Ref<MarketMenu> ref(market);
    // Like the cell's helper, but for methods that take an int: the state is fixed when the button
    // is built and passed on at each press.
    auto call = [ref](void (MarketMenu::*method)(int), int state) {
        return [ref, method, state] {
            if (ref)
                (ref.get()->*method)(state);
        };
    };
    // Names from the scheme in GunSprites: variant 0 of kinds 1, 2 and 3. The player's own items
    // below use kind 0 with variants 0 to 2 instead.
    const char *offerPictures[] = {"gun 1 0", "gun 2 0", "gun 3 0"};
    for (int i = 0; i < 3; ++i) {
        std::string number = std::to_string(i);
        // The rows are centred at 0.82, 0.60 and 0.38 of 1300 units, a step of 286 for 240-unit
        // buttons. That leaves the foot of the panel free for the button at 0.1.
        Button *offer = PlainButton("offer " + number, offers->transform(), {0.5f, 0.82f - 0.22f * i}, {900, 240});
        W::AddImage(W::Box("icon", offer->transform(), {0.15f, 0.5f}, {160, 160}), offerPictures[i])->raycastTarget =
            false;
        W::AddText(W::Box("Text", offer->transform(), {0.6f, 0.5f}, {640, 200}), 40, "market_offer_" + number,
                   TextAnchor::MiddleLeft);
        MarketItem *item = offer->gameObject()->AddComponent<MarketItem>();
        // PlainButton sets no action, so without this line the offer would not react. The
        // component has to be added first, as the binding takes its pointer.
        offer->onClick.AddPersistentListener(W::Bind(item, &MarketItem::SellectItem));
        Button *own = PlainButton("item " + number, choice->transform(), {0.5f, 0.82f - 0.22f * i}, {900, 240});
        W::AddImage(W::Box("icon", own->transform(), {0.15f, 0.5f}, {160, 160}), "gun 0 " + number)->raycastTarget =
            false;
        W::AddText(W::Box("Text", own->transform(), {0.6f, 0.5f}, {640, 200}), 40, "market_own_item",
                   TextAnchor::MiddleLeft);
        ChoseInventory *chosen = own->gameObject()->AddComponent<ChoseInventory>();
        // All three items pass 1, so the argument does not say which was pressed; that follows
        // from the component, of which each button has its own.
        own->onClick.AddPersistentListener(W::Bind(chosen, &ChoseInventory::SelectItem, 1));
    }
    W::MakeButton("chose btn", offers->transform(), {0.5f, 0.1f}, {440, 120}, "button", "market_chose_item", "",
                  call(&MarketMenu::StateChoseItem, 1));
    // Calls ApplyItem with 0, exactly as the apply button of VerificationUI_chose does, so a
    // change to that method affects both buttons.
    W::MakeButton("back btn", choice->transform(), {0.5f, 0.1f}, {440, 120}, "button red", "market_cancel", "",
                  call(&MarketMenu::ApplyItem, 0));

    // The two confirmations dim the screen behind their panel and take its touches.
    RectTransform *chose = W::Fill("VerificationUI_chose", marketScreen, false);
    W::AddImage(chose, "", {0, 0, 0, 0.6f});
    W::AddImage(W::Box("panel", chose->transform(), {0.5f, 0.5f}, {900, 600}), "panel");
    // The text and buttons are children of the full-screen backdrop, so their anchors are
    // fractions of the screen and not of the panel. At 1080 by 1920 the text sits about 90 units
    // above the panel's centre and the buttons about 209 below it, 180 to either side. Resizing
    // the panel will not move them.
    W::AddText(W::Box("Text", chose->transform(), {0.5f, 0.547f}, {820, 260}), 44, "market_chose_question");
    W::MakeButton("apply BTN", chose->transform(), {0.667f, 0.391f}, {320, 120}, "button", "market_apply", "",
                  call(&MarketMenu::ApplyItem, 0));
    W::MakeButton("close BTN", chose->transform(), {0.333f, 0.391f}, {320, 120}, "button red", "market_cancel", "",
                  call(&MarketMenu::СhooseItemInventar, 0));
    market->VerificationUI_chose = chose->gameObject();

    // Has a single button, since this panel reports that an offer is closed and there is nothing
    // to confirm. It is centred at 0.5, at the same height as the pair above.
    RectTransform *verify = W::Fill("VerificationUI_market", marketScreen, false);
    W::AddImage(verify, "", {0, 0, 0, 0.6f});
    W::AddImage(W::Box("panel", verify->transform(), {0.5f, 0.5f}, {900, 600}), "panel");
    W::AddText(W::Box("Text", verify->transform(), {0.5f, 0.547f}, {820, 260}), 44, "market_offer_closed");
    W::MakeButton("close BTN", verify->transform(), {0.5f, 0.391f}, {320, 120}, "button red", "market_cancel", "",
                  call(&MarketMenu::SellectItemVerification, 0));
    market->VerificationUI_market = verify->gameObject();
    // Over the main screen's parts, as the other screens.
    marketScreen->SetAsLastSibling();
}
} // namespace

// The canvas must already have children named "EditUI" and "MarketUI", and edit must not be null,
// as its object is asked for the GeneralMenu at once. Both screens are checked before anything is
// built, so a missing one leaves the menu without garage parts rather than with half of them.
void BuildGarageMenuParts(Transform *canvas, Transform *over, EditMenu *edit) {
    GeneralMenu *general = edit->gameObject()->GetComponent<GeneralMenu>();
    Transform *editScreen = canvas->Find("EditUI");
    Transform *marketScreen = canvas->Find("MarketUI");
    if (!editScreen || !marketScreen) {
        Log::Error("The menu has no edit or market screen for the garage");
        return;
    }
    // Has to stay ahead of BuildMarket, because the "gun ..." pictures named there are registered
    // in here.
    BuildInventory(editScreen, edit, general);
    BuildWindows(over, edit);
    BuildCounters(canvas, editScreen);
    BuildMarket(marketScreen, general);
}
