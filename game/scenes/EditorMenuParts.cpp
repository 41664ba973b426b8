/*
 * Builds the player's menu controls in code: the main screen's row of buttons with the sound
 * switch, and an edit screen with a gun panel, a pen editor, a tank editor and a purchase window
 * for each editor. BuildEditorMenuParts registers the pictures first, because the later steps ask
 * for them by name. One routine makes both editors from a small layout record, so they differ just
 * in names, pictures, item counts and stat rows. The finished objects are stored in fields of
 * GeneralMenu and EditMenu, which open and close them afterwards. Object names matter here, since
 * several parts are found again by name or path.
 */
#include "game/scenes/EditorMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ShopMenuTank.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/CarouselArrowsController.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/menus/SettingsMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CarouselBox.h"
#include "ui/CircularScroll.h"
#include "ui/Image.h"
#include "ui/RectMask2D.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// The grey given to each item icon when its box is built; the pen and tank pictures themselves are
// registered white.
const Color Dim{0.35f, 0.35f, 0.40f, 1.0f};

// Has to run before any widget is built, since "sound on" and "sound off" are fetched straight
// from the registry and the rest are passed on by name. The names "panel", "button", "button red"
// and "done mark" used further down are not registered here: they come from the foundation scenes'
// registration, which runs when a canvas is created.
void RegisterSprites() {
    SpriteRegistry::Register({"sound on", SpriteShape::Circle, {0.30f, 0.62f, 0.35f, 1}, 96, 96, 0, "))"});
    SpriteRegistry::Register({"sound off", SpriteShape::Circle, {0.55f, 0.55f, 0.60f, 1}, 96, 96, 0, "x"});
    SpriteRegistry::Register({"arrow", SpriteShape::Circle, {0.95f, 0.75f, 0.20f, 1}, 96, 96, 0, ""});
    W::RegisterCurrencyPictures();
    SpriteRegistry::Register({"price video", SpriteShape::Triangle, Color::white(), 48, 48, 0, ">"});
    SpriteRegistry::Register({"item lock", SpriteShape::Circle, {0.2f, 0.2f, 0.25f, 0.9f}, 64, 64, 0, ""});
    SpriteRegistry::Register({"used mark", SpriteShape::Circle, {0.30f, 0.75f, 0.35f, 1}, 64, 64, 0, "V"});
    SpriteRegistry::Register({"spinner", SpriteShape::Circle, {1, 1, 1, 0.6f}, 64, 64, 0, "..."});
    SpriteRegistry::Register({"pen item", SpriteShape::RoundedRectangle, Color::white(), 160, 220, 24, "PEN"});
    SpriteRegistry::Register({"tank item", SpriteShape::RoundedRectangle, Color::white(), 220, 160, 24, "TNK"});
}

// The screens are plain objects under the canvas; a screen laid out here fills it.
Transform *ScreenRoot(const Ref<GameObject> &screen) {
    // A screen that already has a RectTransform keeps its own layout; just a bare object is
    // stretched over the canvas.
    if (!RectTransform::Of(screen.get()))
        screen->AddComponent<RectTransform>()->Stretch();
    return screen->transform();
}

// A centred text in a box of its own. Leave the key empty for a text that code fills in later,
// such as an item's number or a stat's value, and keep the returned pointer to write to it.
Text *Label(Transform *parent, const std::string &name, Vector2 anchor, Vector2 size, int fontSize,
            const std::string &key = "", Color color = W::Ink) {
    return W::AddText(W::Box(name, parent, anchor, size), fontSize, key, TextAnchor::MiddleCenter, color);
}

// The switcher's entries on the main screen and the sound switch.
void MainScreenButtons(GeneralMenu *general, EditMenu *edit, Transform *main) {
    // One button: its object name, the localisation key of its caption and what a press does.
    struct Entry {
        const char *name, *key;
        std::function<void()> action;
    };
    // The order here is the order on screen, four to a row from the top left. The loop below has
    // places for eight entries; a ninth would land on the second row over the fifth.
    const Entry entries[] = {
        {"shop BTN", "menu_btn_shop", W::Bind(general, &GeneralMenu::StateShopUI, true)},
        {"market BTN", "menu_btn_market", W::Bind(general, &GeneralMenu::StateMarketUI, true)},
        {"guns BTN", "menu_btn_guns", W::Bind(edit, &EditMenu::StateCreateGunsUI)},
        {"pens BTN", "menu_btn_pens", W::Bind(edit, &EditMenu::StatePenciLEditlUI)},
        {"tanks BTN", "menu_btn_tanks", W::Bind(edit, &EditMenu::StateTankEditlUI)},
        {"leaders BTN", "menu_btn_leaders", W::Bind(general, &GeneralMenu::StateLiderorddUI, true)},
        {"clans BTN", "menu_btn_clans", W::Bind(general, &GeneralMenu::StateClandUI, true)},
        {"profile BTN", "menu_btn_profile", W::Bind(general, &GeneralMenu::StateProfilUI, true)},
    };
    Transform *bar = W::Box("menu buttons", main, {0.5f, 0.07f}, {1060, 220})->transform();
    for (size_t i = 0; i < std::size(entries); ++i) {
        // Columns are a quarter of the bar apart and the fifth entry starts the lower row. For i =
        // 5 the column is 1, so x = 0.125 + 0.25 = 0.375 and y = 0.25. On the 1060 by 220 bar the
        // centres are 265 and 110 apart, which leaves gaps of 15 and 10 around buttons of 250 by
        // 100.
        Vector2 at{0.125f + 0.25f * static_cast<float>(i % 4), i < 4 ? 0.75f : 0.25f};
        Button *button =
            W::MakeButton(entries[i].name, bar, at, {250, 100}, "button", entries[i].key, "", entries[i].action);
        // Relies on the caption being a child named "Text"; the smaller size is for buttons this
        // narrow.
        if (Text *label = button->transform()->Find("Text")->gameObject()->GetComponent<Text>())
            label->fontSize = 34;
    }

    // In the header's row, at its end.
    RectTransform *sound = W::Box("sound BTN", main, {0.93f, 0.955f}, {100, 100});
    // The settings component sits on the switch itself, next to its icon and button, so it lives
    // exactly as long as they do.
    SettingsMenu *settings = sound->gameObject()->AddComponent<SettingsMenu>();
    Image *icon = W::AddImage(sound, "sound on");
    settings->m_icon_sound = icon;
    // The on picture comes first and the off picture second, matching the icon, which is created
    // with "sound on".
    settings->m_icon_sound_sprite = {SpriteRegistry::Get("sound on"), SpriteRegistry::Get("sound off")};
    Button *button = sound->gameObject()->AddComponent<Button>();
    button->targetGraphic = icon;
    button->onClick.AddPersistentListener(W::Bind(settings, &SettingsMenu::PressedSound));
}

// A container of the buy button: a price (or the video offer) with its label.
// One price of the buy button: its picture, then its amount beside it; three of them fit side by side on the
// button.
void PriceContainer(Transform *container, const std::string &name, float x, const char *sprite) {
    // Built hidden. Inside the 128 wide box the 52 wide picture is centred at 0.22, so it spans
    // about 2 to 54, and the 70 wide amount is centred at 0.72, about 57 to 127, so they do not
    // touch.
    RectTransform *box = W::Box(name, container, {x, 0.5f}, {128, 90}, false);
    W::AddImage(W::Box("icon", box->transform(), {0.22f, 0.5f}, {52, 52}), sprite)->raycastTarget = false;
    W::AddText(W::Box("Text", box->transform(), {0.72f, 0.5f}, {70, 80}), 36, "", TextAnchor::MiddleLeft,
               Color::white());
}

// The purchase window: the question with its confirm button, then the notice with its close button.
GameObject *PurchaseWindow(Transform *over, const std::string &name, bool pen, PencilAndTankEdit *editor) {
    // The window starts hidden, and so do both of its panels: showing the window alone gives just
    // the dimmed screen, and one of the panels has to be switched on too.
    RectTransform *window = W::Fill(name, over, false);
    W::AddImage(window, "", {0, 0, 0, 0.7f});

    RectTransform *ask = W::Box("shop APPLY", window->transform(), {0.5f, 0.5f}, {900, 520}, false);
    W::AddImage(ask, "panel");
    Label(ask->transform(), "Text", {0.5f, 0.7f}, {820, 200}, 48, "edit_buy_question");
    RectTransform *notice = W::Box("notification APPLY", window->transform(), {0.5f, 0.5f}, {900, 520}, false);
    W::AddImage(notice, "panel");
    Label(notice->transform(), "Text", {0.5f, 0.65f}, {820, 240}, 48);

    // The tank component is used through the pen component's type, so the wiring below is the same
    // for both.
    ShopMenuPencil *panels =
        pen ? window->gameObject()->AddComponent<ShopMenuPencil>() : window->gameObject()->AddComponent<ShopMenuTank>();
    // The first field is the whole dimmed window, the next two are the panels inside it.
    panels->verificationUI = window->gameObject();
    panels->shopAPPLY = ask->gameObject();
    panels->notificationAPPLY = notice->gameObject();

    // Handles instead of bare pointers, because the button's action can outlive the editor or the
    // window; each is tested on its own before use.
    Ref<PencilAndTankEdit> target(editor);
    Ref<ShopMenuPencil> menu(panels);
    // The purchase is requested first and the notice opened straight after, in the same press. No
    // result is looked at here, so the notice opens whether or not the purchase went through.
    W::MakeButton("apply BTN", ask->transform(), {0.7f, 0.2f}, {320, 120}, "button", "edit_buy", "", [target, menu] {
        if (target)
            target->ConfirmTransaction();
        if (menu)
            menu->StateNotificationApply(true);
    });
    // Cancelling closes the question through the panel component and never reaches the editor, so
    // nothing is bought.
    W::MakeButton("cancel BTN", ask->transform(), {0.3f, 0.2f}, {320, 120}, "button red", "edit_cancel", "",
                  W::Bind(panels, &ShopMenuPencil::StateShopApply, false));
    W::MakeButton("apply BTN", notice->transform(), {0.5f, 0.2f}, {320, 120}, "button", "", "OK",
                  W::Bind(panels, &ShopMenuPencil::StateNotificationApply, false));
    return window->gameObject();
}

// What differs between the two editors. The panel name is also the object's name, and EditScreen
// finds the tank editor by it, so the two must stay the same.
struct EditorLayout {
    bool pen;
    const char *panel, *window, *sprite;
    // The number of carousel boxes; their ids run from 0 to items - 1.
    size_t items;
    // Localisation keys of the stats, one row each. The panel has room for two rows.
    std::vector<const char *> statKeys;
};

// One editor panel: the carousel with its arrows, the stats of the displayed item, equip and buy.
PencilAndTankEdit *EditorPanel(Transform *edit, Transform *over, const EditorLayout &layout, GameObject *&buyOut) {
    RectTransform *panel = W::Fill(layout.panel, edit, false);
    // Opaque: the research row, which stays on the edit screen, lies under it.
    W::AddImage(panel, "", {0.10f, 0.13f, 0.20f, 1.0f});
    PencilAndTankEdit *editor = panel->gameObject()->AddComponent<PencilAndTankEdit>();
    // The pen editor keeps the names its class starts with; the tank editor replaces the four of
    // them, so that it works on tanks with the same code.
    if (!layout.pen) {
        editor->availableItemsString = "availableTanks";
        editor->currentItemString = "currentTank";
        editor->equipString = "EquipeTank";
        editor->unlockString = "UnlockTank";
    }
    Label(panel->transform(), "title", {0.5f, 0.86f}, {900, 110}, 72,
          layout.pen ? "edit_title_pens" : "edit_title_tanks", Color::white());

    // The carousel's middle is the screen's, where the editor looks for the displayed box.
    RectTransform *view = W::Box("carousel", panel->transform(), {0.5f, 0.62f}, {1080, 360});
    // Cuts off the boxes that the scroll has moved beyond the 1080 by 360 view.
    view->gameObject()->AddComponent<RectMask2D>();
    RectTransform *bank = W::Box("listBank", view->transform(), {0.5f, 0.5f}, {300, 300});
    CircularScroll *scroll = bank->gameObject()->AddComponent<CircularScroll>();
    // Wider than the 260 of a box, so neighbours keep a gap of 40.
    scroll->spacing = 300.0f;
    W::AddImage(bank, "", {1, 1, 1, 0.01f}); // catches the drags between the boxes
    // The boxes are all created at the bank's middle; placing them side by side is left to the
    // scroll.
    for (size_t id = 0; id < layout.items; ++id) {
        RectTransform *box = W::Box("item " + std::to_string(id), bank->transform(), {0.5f, 0.5f}, {260, 300});
        // The id is the item's zero-based place, while the number shown under the icon counts from
        // one: the box with id 0 reads "1".
        box->gameObject()->AddComponent<CarouselBox>()->itemId = static_cast<int>(id);
        // Pens are upright and tanks lie on their side, in line with the shapes of their pictures
        // (160 by 220 and 220 by 160).
        Vector2 iconSize = layout.pen ? Vector2(170, 230) : Vector2(230, 170);
        W::AddImage(W::Box("icon", box->transform(), {0.5f, 0.55f}, iconSize), layout.sprite, Dim)->raycastTarget =
            false;
        Label(box->transform(), "number", {0.5f, 0.08f}, {200, 50}, 32, "", Color::white())->text =
            std::to_string(id + 1);
        RectTransform *lock = W::Box("lock", box->transform(), {0.5f, 0.55f}, {140, 140});
        W::AddImage(lock, "item lock")->raycastTarget = false;
        // The level from which the item is sold.
        RectTransform *lockText = W::Box("Text", lock->transform(), {0.5f, 0.5f}, {140, 80});
        Label(lockText->transform(), "Text (1)", {0.5f, 0.5f}, {140, 80}, 52, "", Color::white());
        // In the upper right corner and built hidden, unlike the icon and the number.
        W::AddImage(W::Box("used", box->transform(), {0.85f, 0.9f}, {64, 64}, false), "used mark")->raycastTarget =
            false;
    }
    editor->listBank = bank->gameObject();

    // The controller sits on the view, not on the bank, so the arrows stay put while the boxes
    // move.
    CarouselArrowsController *arrows = view->gameObject()->AddComponent<CarouselArrowsController>();
    arrows->scroll = scroll;
    const struct {
        const char *name, *caption;
        float x;
        bool next;
    } sides[] = {{"arrow prev", "<", 0.07f, false}, {"arrow next", ">", 0.93f, true}};
    // The number passed to the controller equals the place of that button's animator in
    // arrowAnimators: 0 for previous, 1 for next. Reordering the sides or adding an animator
    // elsewhere would break that match.
    for (int i = 0; i < 2; ++i) {
        Button *button = W::MakeButton(sides[i].name, view->transform(), {sides[i].x, 0.5f}, {110, 110}, "arrow", "",
                                       sides[i].caption,
                                       sides[i].next ? W::Bind(arrows, &CarouselArrowsController::NextButton, i)
                                                     : W::Bind(arrows, &CarouselArrowsController::PreviousButton, i));
        Animator *animator = button->gameObject()->AddComponent<Animator>();
        animator->AddState(AnimationClip("idle", 0.1f).Scale("", {{0.0f, {1, 1, 1}}}));
        // The arrow shrinks to 0.8 of its size halfway through and is back at full size at the
        // end, so returning to "idle" causes no jump.
        animator->AddState(
            AnimationClip("animBtn", 0.3f).Scale("", {{0.0f, {1, 1, 1}}, {0.15f, {0.8f, 0.8f, 1}}, {0.3f, {1, 1, 1}}}));
        arrows->arrowAnimators.emplace_back(animator);
    }

    Transform *stats = W::Box("stats", panel->transform(), {0.5f, 0.38f}, {900, 200})->transform();
    for (size_t i = 0; i < layout.statKeys.size(); ++i) {
        // Row 0 lies at 0.75 and row 1 at 0.25 of the stats box. A third would get -0.25, below
        // the box and towards the equip and buy buttons.
        float y = 0.75f - 0.5f * static_cast<float>(i);
        Label(stats, std::string("caption ") + std::to_string(i), {0.25f, y}, {400, 80}, 44, layout.statKeys[i],
              Color::white());
        // The value and difference lists grow together, one entry for each row, so the same index
        // means the same stat in both, in the order of statKeys.
        editor->stateValueText.emplace_back(
            Label(stats, std::string("value ") + std::to_string(i), {0.6f, y}, {200, 80}, 44, "", Color::white()));
        editor->diffStateValueText.emplace_back(
            Label(stats, std::string("diff ") + std::to_string(i), {0.82f, y}, {200, 80}, 44));
    }

    W::MakeButton("equip BTN", panel->transform(), {0.28f, 0.2f}, {400, 140}, "button", "edit_equip", "",
                  W::Bind(editor, &PencilAndTankEdit::SaveButton));
    Button *buy = W::MakeButton("buy BTN", panel->transform(), {0.72f, 0.2f}, {400, 140}, "button red", "", "",
                                W::Bind(editor, &PencilAndTankEdit::BuyButton));
    // As large as the button, so the fractions below are fractions of the button too.
    Transform *container = W::Box("container", buy->transform(), {0.5f, 0.5f}, {400, 140})->transform();
    // On the 400 wide container the three prices are centred at 72, 200 and 328. Each is 128 wide,
    // so they span 8 to 136, 136 to 264 and 264 to 392 and just fit without overlapping.
    PriceContainer(container, "paper", 0.18f, "price paper");
    PriceContainer(container, "glue", 0.5f, "price glue");
    PriceContainer(container, "gold", 0.82f, "price gold");
    // Takes the same middle place as the glue price, so the two must not be shown at once.
    PriceContainer(container, "video", 0.5f, "price video");
    // A direct child of the button rather than of the container: EditScreen looks for it there,
    // and it can show while the prices are hidden.
    W::AddImage(W::Box("spinner", buy->transform(), {0.5f, 0.5f}, {96, 96}, false), "spinner")->raycastTarget = false;
    buy->gameObject()->SetActive(false);
    editor->buyButton = buy->gameObject();
    buyOut = buy->gameObject();
    // The window goes into the upper layer instead of the panel, so it covers the whole edit
    // screen, the back button included.
    editor->vereficationMenu = PurchaseWindow(over, layout.window, layout.pen, editor);
    return editor;
}

void EditScreen(GeneralMenu *general, EditMenu *edit, Transform *over) {
    Transform *screen = ScreenRoot(general->EditUI);
    // Over the main screen's parts that sit straight on the canvas; the overlays still come last.
    screen->SetAsLastSibling();
    // Created after the parts the garage already put on the screen, so it would cover them; it is
    // therefore moved to the first place below.
    RectTransform *bg = W::Fill("bg", screen);
    W::AddImage(bg, "", {0.10f, 0.13f, 0.20f, 1.0f});
    bg->transform()->SetAsFirstSibling();

    // The gun panel gathers the garage's parts, so that leaving it for an editor hides them all; the
    // research row stays where the garage put it, between the background and the panel.
    RectTransform *guns = W::Fill("EditGunsUI", screen, false);
    edit->EditGunsUI = guns->gameObject();
    for (const char *part : {"drawings", "inventory", "upgrade", "collection"})
        if (Transform *found = screen->Find(part))
            found->SetParent(guns->transform(), false);
    // Looked up under the gun panel, since the loop above has just moved it there and the screen
    // itself no longer has it as a child.
    if (Transform *inventory = guns->transform()->Find("inventory"))
        edit->inventorySlots = inventory->gameObject();
    // Beside the back button, clear of the cells.
    edit->Check = W::Box("Check", guns->transform(), {0.92f, 0.05f}, {80, 80}, false)->gameObject();
    W::AddImage(RectTransform::Of(edit->Check.get()), "done mark")->raycastTarget = false;

    GameObject *penBuy = nullptr, *tankBuy = nullptr;
    // One box for each pen in the asset lists. Without an AssetManager, or with an empty list,
    // nine boxes are made, so the carousel is not left empty.
    size_t pens =
        AssetManager::instance && !AssetManager::instance->pens.empty() ? AssetManager::instance->pens.size() : 9;
    size_t tanks = AssetManager::instance && !AssetManager::instance->tankBodies.empty()
                       ? AssetManager::instance->tankBodies.size()
                       : 9;
    // Both editors are added after the gun panel and the research row, so they lie over them when
    // open.
    PencilAndTankEdit *penEditor = EditorPanel(
        screen, over, {true, "EditPencilUI", "verification pen buy", "pen item", pens, {"edit_accuracy"}}, penBuy);
    EditorPanel(screen, over,
                {false, "EditTankUI", "verification tank buy", "tank item", tanks, {"edit_health", "edit_speed"}},
                tankBuy);
    edit->EditPencilUI = penEditor->gameObject();
    edit->EditTankUI = screen->Find("EditTankUI")->gameObject();
    general->PencilAndTankEditClass = penEditor;
    // The pen editor's buy button and its spinner both go to the front of their lists, so index 0
    // in one belongs to index 0 in the other. Insert or remove in both together.
    general->adsBTN.insert(general->adsBTN.begin(), Ref<GameObject>(penBuy));
    general->spinerAdsBtn.insert(general->spinerAdsBtn.begin(),
                                 Ref<GameObject>(penBuy->transform()->Find("spinner")->gameObject()));

    // Back: one level up in the gun panel; out of an editor to the main screen.
    Ref<EditMenu> editRef(edit);
    Ref<GeneralMenu> generalRef(general);
    Button *back =
        W::BackButton("backFooterBtn", screen, {0.1f, 0.05f}, [editRef, generalRef] {
            if (!editRef)
                return;
            // Just one editor needs to be open to take this branch; both are then closed, along
            // with the edit screen, and the gun panel's own back step is not run.
            if ((editRef->EditPencilUI && editRef->EditPencilUI->activeSelf()) ||
                (editRef->EditTankUI && editRef->EditTankUI->activeSelf())) {
                editRef->StatePencilUI(false);
                editRef->StateTankUI(false);
                if (generalRef)
                    generalRef->StateEditUI(false);
                return;
            }
            editRef->SelectedBackBtn();
        });
    edit->backFooterBtn = back->gameObject();
    // The upgrade panel's two windows (a node's offer, the collection) dim the whole screen, its back button
    // included: each is left by its own buttons, so none stays open behind the back button for the next gun.
    for (const char *window : {"EditGunsUI/upgrade/node popup", "EditGunsUI/collection"})
        if (Transform *found = screen->Find(window)) {
            // The paths go through "EditGunsUI" because the parts were moved there earlier. Being
            // moved now, after the back button was made, is what puts the windows over it.
            found->SetParent(screen, false);
            found->SetAsLastSibling();
        }
    // The upgrade data gets the same back button as the edit menu.
    if (edit->GunUpgradeCS)
        edit->GunUpgradeCS->LoadDataUpgradeClass.back_btn_edit_menu = back->gameObject();
}
} // namespace

// Expects both menus to exist with their GeneralUI and EditUI objects already set, and the
// garage's parts to be on the edit screen, as those are moved rather than created.
void BuildEditorMenuParts(Transform *, Transform *over, GeneralMenu *general, EditMenu *edit) {
    RegisterSprites();
    edit->GeneralMenuCS = general;
    // Searches the objects that exist at this moment, so the component has to be created before
    // this call.
    edit->AttributesOfChangesCS = FindObjectOfType<AttributesOfChanges>();
    // The main screen comes first; the edit screen then moves itself to the end of the canvas and
    // lies over it.
    MainScreenButtons(general, edit, ScreenRoot(general->GeneralUI));
    EditScreen(general, edit, over);
}
