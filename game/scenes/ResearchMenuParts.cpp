/*
 * Builds the research part of the edit screen in code: six base-gun tiles, the base-gun popup, the
 * speed-up panel and a one-line order message. BuildResearchMenuParts registers the pictures
 * first, creates the GunCreateManager and links it both ways with the EditMenu, then hands both to
 * the builders. The builders leave handles to their objects in the manager's fields and bind the
 * buttons to its methods. The message panels come from the EditMenu's chieldWin list, which has to
 * be filled before the call. The tiles' price texts gather in one PricsBasaGun, which is returned.
 */
#include "game/scenes/ResearchMenuParts.h"

#include <string>

#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/ItemBasaGun.h"
#include "game/armoury/nameGunField.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// Indexed by the gun's kind as the label of its picture, so it needs at least
// GunCreateManager::KindCount entries, in kind order.
const char *const TileLetters[] = {"P", "B", "L", "E", "G", "R"};

// Builds the tile of kind k. Price, time, investigate and lock stand on the same spot, and price
// alone starts shown, so whoever shows another has to hide it. The centres step by 0.16 of the
// panel: on 1080 units that is 172.8, which leaves 12.8 between tiles 160 wide, and k = 5 lands at
// 0.9.
ItemBasaGun *Tile(Transform *panel, int k, GunCreateManager *manager, EditMenu *edit, PricsBasaGun &prices) {
    RectTransform *rt = W::Box("base gun " + std::to_string(k), panel, {0.1f + 0.16f * k, 0.5f}, {160, 300});
    ItemBasaGun *tile = rt->gameObject()->AddComponent<ItemBasaGun>();
    Transform *t = rt->transform();

    // The picture is itself a button that opens the research of this kind, the same call as the
    // investigate button below.
    RectTransform *icon = W::Box("icon", t, {0.5f, 0.7f}, {140, 140});
    Image *image = W::AddImage(icon, "base gun " + std::to_string(k));
    Button *pick = icon->gameObject()->AddComponent<Button>();
    pick->targetGraphic = image;
    pick->onClick.AddPersistentListener(W::Bind(manager, &GunCreateManager::OpenInvistigate, k));
    tile->iconCun = icon->gameObject();

    // What a gun of this kind costs: paper, then glue, each beside its picture.
    RectTransform *price = W::Box("price", t, {0.5f, 0.25f}, {160, 100});
    const char *pictures[] = {"price paper", "price glue"};
    // Each tile adds one text to either list. Built in ascending k, the tiles make index k of
    // pricePA and priceGL the price of kind k; another building order would mix up the prices.
    for (int row = 0; row < 2; ++row) {
        Transform *line = W::Box(row == 0 ? "paper" : "glue", price->transform(), {0.5f, row == 0 ? 0.75f : 0.25f},
                                 {160, 50})
                              ->transform();
        W::AddImage(W::Box("icon", line, {0.15f, 0.5f}, {40, 40}), pictures[row])->raycastTarget = false;
        Text *text = W::AddText(W::Box("Text", line, {0.62f, 0.5f}, {110, 50}), 30, "", TextAnchor::MiddleLeft,
                                Color::white());
        (row == 0 ? prices.pricePA : prices.priceGL).emplace_back(text);
    }
    tile->price = price->gameObject();

    // A running research: the countdown, and a press opens the speed-up popup for it.
    RectTransform *time = W::Box("time", t, {0.5f, 0.25f}, {160, 100}, false);
    tile->time_text = W::AddText(W::Box("time text", time->transform(), {0.5f, 0.7f}, {160, 50}), 30, "",
                                 TextAnchor::MiddleCenter, Color::white());
    // The press below needs two components, which Bind does not cover, so it keeps a handle to
    // both and does nothing once either has gone.
    Ref<GunCreateManager> screen(manager);
    Ref<EditMenu> menu(edit);
    W::MakeButton("speed up BTN", time->transform(), {0.5f, 0.2f}, {150, 50}, "button", "research_speed_up", "",
                  [screen, menu, k] {
                      if (!screen || !menu)
                          return;
                      // The kind is passed on before the panel is opened, so the popup's owner
                      // knows which research it is for by the time it shows.
                      screen->OpenPoupapAdsTime(k);
                      menu->ChoseBasaOpen(EditMenu::SpeedUpPanel);
                  });
    tile->time_obj = time->gameObject();

    // Hidden at first, on the price's spot.
    RectTransform *investigate = W::Box("investigate", t, {0.5f, 0.25f}, {160, 100}, false);
    W::MakeButton("investigate BTN", investigate->transform(), {0.5f, 0.5f}, {150, 80}, "button",
                  "research_investigate", "", W::Bind(manager, &GunCreateManager::OpenInvistigate, k));
    tile->investigate_obj = investigate->gameObject();

    // Hidden too; lvlTExt starts empty and takes its text through the tile.
    RectTransform *lock = W::Box("lock", t, {0.5f, 0.25f}, {160, 100}, false);
    W::AddImage(W::Box("lock icon", lock->transform(), {0.3f, 0.5f}, {60, 60}), "lock")->raycastTarget = false;
    tile->lvlTExt = W::AddText(W::Box("lvl text", lock->transform(), {0.7f, 0.5f}, {80, 60}), 36, "",
                               TextAnchor::MiddleCenter, Color::white());
    tile->lock_obj = lock->gameObject();

    // Centred on the picture, and it catches no touch, so a press there still reaches the
    // picture's button.
    RectTransform *spiner = W::Box("spiner", t, {0.5f, 0.7f}, {80, 80}, false);
    W::AddImage(spiner, "spiner")->raycastTarget = false;
    tile->spiner = spiner->gameObject();
    return tile;
}

// Message panel 2: the chosen base gun with its prices, the new gun's name, research and creation.
void BaseGunPopup(Transform *panel, GunCreateManager *manager, EditMenu *edit) {
    W::AddText(W::Box("title", panel, {0.5f, 0.9f}, {900, 100}), 60, "research_popup_title");
    // A placeholder picture until a gun is chosen; it is found through the first icongun entry
    // when the list was empty before.
    manager->icongun.emplace_back(W::AddImage(W::Box("icon gun", panel, {0.5f, 0.74f}, {200, 200}), "base gun 0"));
    const char *pictures[] = {"price paper", "price glue"};
    // Addresses of the manager's two fields, so that the loop can fill both; pictures, texts and
    // names must keep the same order, paper then glue.
    Ref<Text> *texts[] = {&manager->pricePAgunBasa, &manager->priceGLgunBasa};
    const char *names[] = {"paper price", "glue price"};
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? 0.3f : 0.7f;
        W::AddImage(W::Box(std::string(names[i]) + " icon", panel, {x - 0.1f, 0.58f}, {70, 70}), pictures[i])
            ->raycastTarget = false;
        *texts[i] = W::AddText(W::Box(names[i], panel, {x + 0.05f, 0.58f}, {220, 80}), 48, "", TextAnchor::MiddleLeft);
    }

    W::AddText(W::Box("name caption", panel, {0.5f, 0.48f}, {800, 60}), 36, "research_name_caption");
    RectTransform *field = W::Box("name field", panel, {0.5f, 0.41f}, {700, 100});
    // With no sprite name the image is a plain white field behind the typed text.
    W::AddImage(field, "", {1, 1, 1, 1});
    InputField *input = field->gameObject()->AddComponent<InputField>();
    input->textComponent = W::AddText(W::Fill("Text", field->transform()), 44);
    manager->nameNewGun = input;
    // The name component and the manager share this one input field, so both work on the same
    // text.
    field->gameObject()->AddComponent<nameGunField>()->myInputField = input;

    W::MakeButton("investigate BTN", panel, {0.28f, 0.26f}, {400, 120}, "button", "research_investigate", "",
                  W::Bind(manager, &GunCreateManager::InvestigateGun));
    W::MakeButton("create BTN", panel, {0.72f, 0.26f}, {400, 120}, "button", "research_create", "",
                  W::Bind(manager, &GunCreateManager::BuyGun));
    W::MakeButton("close BTN", panel, {0.5f, 0.1f}, {300, 100}, "button red", "upgrade_close", "",
                  W::Bind(edit, &EditMenu::ChoseBasaOpen, 0));
}

// The speed-up popup's panel: page 0 is the research's, page 1 the gun upgrade's (filled by the upgrade parts).
void SpeedUpPopup(Transform *panel, GunCreateManager *manager, EditMenu *edit) {
    // Page 0 starts shown and page 1 hidden. They are appended in page order, so the index in
    // contentPoupapTimeADS is the page number.
    for (int page = 0; page < 2; ++page) {
        RectTransform *content = W::Fill("content " + std::to_string(page), panel, page == 0);
        manager->contentPoupapTimeADS.emplace_back(content->gameObject());
    }
    // Finds the page by the name the loop above gave it. The switcher is taken from the EditMenu's
    // own object; without one there, the video button is still made but is not registered as an
    // offer. The two ways to pay differ only in the word given to ADSFunction.
    manager->price_time_text =
        W::SpeedUpPage(panel->Find("content 0"), "speed_up_research_title", edit->GetComponent<GeneralMenu>(),
                       W::Bind(manager, &GunCreateManager::ADSFunction, std::string("gold")),
                       W::Bind(manager, &GunCreateManager::ADSFunction, std::string("ads")));
    W::MakeButton("close BTN", panel, {0.5f, 0.12f}, {300, 100}, "button red", "upgrade_close", "",
                  W::Bind(edit, &EditMenu::ChoseBasaOpen, 0));
}
} // namespace

// Needs a valid edit, which is used unchecked. The returned texts are handles to labels in the
// scene, so writing through them changes the tiles.
PricsBasaGun BuildResearchMenuParts(Transform *canvas, EditMenu *edit) {
    PricsBasaGun prices;
    // Before any tile is built, since the tiles ask for these pictures by name.
    W::RegisterCurrencyPictures();
    for (int k = 0; k < GunCreateManager::KindCount; ++k)
        SpriteRegistry::Register({"base gun " + std::to_string(k),
                                  SpriteShape::RoundedRectangle,
                                  {0.85f, 0.80f, 0.65f, 1},
                                  128,
                                  128,
                                  0,
                                  TileLetters[k]});
    SpriteRegistry::Register({"spiner", SpriteShape::Circle, {1, 1, 1, 0.8f}, 64, 64, 0, "..."});

    GunCreateManager *manager = GameObject::Create("GunCreateManager")->AddComponent<GunCreateManager>();
    manager->EditMenuCS = edit;
    edit->GunCreateManagerCS = manager;
    // Without an "EditUI" screen the tiles go straight on the canvas.
    Transform *screen = canvas->Find("EditUI");
    RectTransform *panel = W::Box("base guns", screen ? screen : canvas, {0.5f, 0.3f}, {1080, 340});
    for (int k = 0; k < GunCreateManager::KindCount; ++k)
        manager->ItemBasaGunCS[static_cast<size_t>(k)] = Tile(panel->transform(), k, manager, edit, prices);

    // Answers null when the list is too short or the entry is empty; that popup is then skipped
    // and the rest is still built.
    auto message = [edit](size_t i) -> Transform * {
        return i < edit->chieldWin.size() && edit->chieldWin[i] ? edit->chieldWin[i]->transform() : nullptr;
    };
    if (Transform *popup = message(2))
        BaseGunPopup(popup, manager, edit);
    if (Transform *speedUp = message(EditMenu::SpeedUpPanel))
        SpeedUpPopup(speedUp, manager, edit);
    if (Transform *order = message(6))
        W::AddText(W::Box("Text", order, {0.5f, 0.5f}, {900, 300}), 48, "research_only_next");
    return prices;
}
