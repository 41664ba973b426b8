/*
 * Builds the shop and the reward extras of the menu scene: three paged rows of offers, the
 * purchase confirmation, the level-up window's unlock list and the battle reward's roulette.
 * BuildShopMenuParts registers the pictures, then creates the purchase manager and the
 * confirmation window, which the offers' buttons are bound to. Most builders create objects, bind
 * presses and leave handles in a controller component, which runs the screen afterwards. The
 * screen "ShopUI" and both reward windows are found by name and must already stand; a missing one
 * is logged and its part skipped.
 */
#include "game/scenes/ShopMenuParts.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/PaperGlueShopItem.h"
#include "game/armoury/PremiumShopUI.h"
#include "game/armoury/RewardBattleMenu.h"
#include "game/armoury/RewardetMenu.h"
#include "game/armoury/ShopMenu.h"
#include "game/armoury/scrollItemShop.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectMask2D.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// The number of gold offers; the index of each is what BuyPremiumGolds receives.
constexpr int GoldPacks = 5;
// The step from one offer to the next, shared by the viewport, the content, the pager and the
// offers' places, so that a page move lands on whole offers.
constexpr float OfferWidth = 300.0f;

// Has to run before the builders, which ask for these pictures by name.
void RegisterShopSprites() {
    W::RegisterCurrencyPictures();
    SpriteRegistry::Register(
        {"shop paper", SpriteShape::RoundedRectangle, {0.93f, 0.91f, 0.85f, 1}, 128, 128, 16, "P"});
    SpriteRegistry::Register({"shop glue", SpriteShape::RoundedRectangle, {0.55f, 0.80f, 0.95f, 1}, 128, 128, 16, "G"});
    SpriteRegistry::Register({"shop gold", SpriteShape::Circle, {0.95f, 0.78f, 0.25f, 1}, 128, 128, 0, "$"});
    SpriteRegistry::Register({"shop gun", SpriteShape::Diamond, {0.75f, 0.35f, 0.85f, 1}, 128, 128, 0, "*"});
    SpriteRegistry::Register({"arrow left", SpriteShape::Triangle, {0.9f, 0.9f, 0.9f, 1}, 64, 64, 0, "<"});
    SpriteRegistry::Register({"arrow right", SpriteShape::Triangle, {0.9f, 0.9f, 0.9f, 1}, 64, 64, 0, ">"});
    SpriteRegistry::Register({"roulette", SpriteShape::Circle, {0.95f, 0.85f, 0.55f, 1}, 512, 512, 0, ""});
    SpriteRegistry::Register({"roulette star", SpriteShape::Diamond, {0.06f, 0.29f, 0.51f, 1}, 96, 96, 0, "!"});
    SpriteRegistry::Register({"roulette pointer", SpriteShape::Triangle, {1, 0.3f, 0.2f, 1}, 64, 64, 0, ""});
}

// A panel with a backdrop "bg/paper" and a label "Text", hidden.
GameObject *InfoPanel(const std::string &name, Transform *parent) {
    // The panel covers its parent and starts hidden. Its "paper" has a switch of its own and is
    // off too, so showing the panel alone gives the dimming and the text without the backdrop.
    RectTransform *panel = W::Fill(name, parent, false);
    W::AddImage(panel, "", {0, 0, 0, 0.6f});
    RectTransform *bg = W::Box("bg", panel->transform(), {0.5f, 0.5f}, {900, 320});
    W::AddImage(W::Fill("paper", bg->transform(), false), "panel")->raycastTarget = false;
    W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.5f}, {860, 300}), 48);
    return panel->gameObject();
}

// Arrow buttons with a "click" state, pressing the pager.
Animator *Arrow(const std::string &name, Transform *row, float x, const std::string &sprite,
                std::function<void()> press) {
    // The sprite serves as the whole arrow; key and caption are empty, so the label shows nothing.
    Button *button = W::MakeButton(name, row, {x, 0.5f}, {66, 110}, sprite, "", "", std::move(press));
    Animator *animator = button->gameObject()->AddComponent<Animator>();
    // The clip has a name and nothing else set here: it gives the animator a "click" state to be
    // played by name.
    AnimationClip click;
    click.name = "click";
    animator->AddState(click);
    return animator;
}

// A paged row: a clipped viewport holding `content`, with the pager on the row.
scrollItemShop *PagedRow(const std::string &name, Transform *screen, float y, int items, RectTransform *&content) {
    // Hands back the pager and, through content, the strip to put offers on. The row is 1040 wide
    // and the viewport 3 * 300 = 900, which leaves 70 at either side. The left arrow, 66 wide and
    // centred at 0.02 * 1040 = 20.8, ends at 53.8, short of the viewport.
    RectTransform *row = W::Box(name, screen, {0.5f, y}, {1040, 300});
    RectTransform *viewport = W::Box("viewport", row->transform(), {0.5f, 0.5f}, {3 * OfferWidth, 300});
    // Clips the strip, which is wider than the viewport: five offers take 1500 units of which 900
    // show.
    viewport->gameObject()->AddComponent<RectMask2D>();
    content = W::Box("content", viewport->transform(), {0, 0.5f}, {items * OfferWidth, 300});
    // Anchor and pivot are both at the left edge, so position 0 shows the first offers and moving
    // the strip by -300 brings on the next one.
    content->SetPivot({0, 0.5f});
    scrollItemShop *pager = row->gameObject()->AddComponent<scrollItemShop>();
    pager->shopContent = content;
    // One offer per step. Together with the two counts below, this has to agree with the strip's
    // width, or the pager would stop too early or run past the end.
    pager->shift_x = OfferWidth;
    pager->speed = 10.0f;
    pager->quantity_item = items;
    pager->visible_item = 3;
    // Outside the viewport, so they cover no offer.
    pager->btnL =
        Arrow("left BTN", row->transform(), 0.02f, "arrow left", W::Bind(pager, &scrollItemShop::Button_Left));
    pager->btnR =
        Arrow("right BTN", row->transform(), 0.98f, "arrow right", W::Bind(pager, &scrollItemShop::Button_Right));
    return pager;
}

// Places an offer on the strip by its index, from the strip's left edge: index 0 is centred at
// 150, index 2 at 750. The box is 20 narrower than the step, which is the gap between neighbours.
RectTransform *OfferBox(const std::string &name, RectTransform *content, int index, const std::string &sprite) {
    RectTransform *box = W::Box(name, content->transform(), {0, 0.5f}, {OfferWidth - 20, 280});
    box->SetAnchoredPosition({OfferWidth * (index + 0.5f), 0});
    W::AddImage(box, "panel");
    W::AddImage(W::Box("icon", box->transform(), {0.5f, 0.68f}, {110, 110}), sprite)->raycastTarget = false;
    return box;
}

// The offers for paper and glue, paid in gold. The prices and titles start empty and are left to
// PaperGlueShopItem.
void PaperGlueOffers(Transform *screen, ShopMenu *confirm) {
    RectTransform *content = nullptr;
    PagedRow("paper glue row", screen, 0.60f, 5, content);
    struct Offer {
        const char *name;
        PaperGlueShopType type;
        const char *sprite;
    };
    // The name is both the box's name and the word given to TryBuyItem, so it has to stay in step
    // with the type beside it. The five rows also match the item count given to PagedRow.
    const Offer offers[] = {{"Paper0", PaperGlueShopType::Paper0, "shop paper"},
                            {"Paper1", PaperGlueShopType::Paper1, "shop paper"},
                            {"Glue0", PaperGlueShopType::Glue0, "shop glue"},
                            {"Glue1", PaperGlueShopType::Glue1, "shop glue"},
                            {"PaperGluePack", PaperGlueShopType::PaperGluePack, "shop paper"}};
    for (int i = 0; i < 5; ++i) {
        RectTransform *box = OfferBox(offers[i].name, content, i, offers[i].sprite);
        PaperGlueShopItem *item = box->gameObject()->AddComponent<PaperGlueShopItem>();
        item->shopType = offers[i].type;
        item->titleText = W::AddText(W::Box("title", box->transform(), {0.5f, 0.42f}, {280, 50}), 36);
        // The pack alone has a second title line; for the other types titleTextAdd stays unset.
        if (offers[i].type == PaperGlueShopType::PaperGluePack)
            item->titleTextAdd = W::AddText(W::Box("title add", box->transform(), {0.5f, 0.3f}, {280, 40}), 30);
        Button *buy = W::MakeButton("buy BTN", box->transform(), {0.5f, 0.12f}, {250, 70}, "button", "", "",
                                    [item = Ref<PaperGlueShopItem>(item), confirm = Ref<ShopMenu>(confirm),
                                     name = std::string(offers[i].name)] {
                                        // First the offer sets itself up as the purchase to
                                        // confirm, then the window opens. The other order would
                                        // open the window before the apply button has this offer's
                                        // listener.
                                        if (item)
                                            item->TryBuyItem(name);
                                        if (confirm)
                                            confirm->StateShopApply(true);
                                    });
        // The price is in gold: the gold picture before it.
        W::AddImage(W::Box("gold", buy->transform(), {0.22f, 0.5f}, {50, 50}), "price gold")->raycastTarget = false;
        // MakeButton names its label "Text" and stretches it over the button. Here its left edge
        // moves to 0.35 of 250, that is 87.5, clear of the gold picture, which ends at 80.
        RectTransform *price = RectTransform::Of(buy->transform()->Find("Text")->gameObject());
        price->SetAnchors({0.35f, 0}, {1, 1});
        item->priceText = price->gameObject()->GetComponent<Text>();
    }
}

// The offers for gold. The amounts are read once, while the scene is built, so a later change of
// the configuration does not reach these titles.
void GoldOffers(Transform *screen, InAppManager *shop) {
    RectTransform *content = nullptr;
    PagedRow("gold row", screen, 0.37f, GoldPacks, content);
    const GameCloudPreference *config = GameCloudPreference::instance;
    for (int i = 0; i < GoldPacks; ++i) {
        RectTransform *box = OfferBox("gold " + std::to_string(i), content, i, "shop gold");
        // With no configuration, or one with fewer amounts than packs, the title stays blank and
        // the offer can still be pressed.
        std::string amount = config && static_cast<size_t>(i) < config->premiumGoldsAmount.size()
                                 ? std::to_string(config->premiumGoldsAmount[static_cast<size_t>(i)])
                                 : "";
        W::AddText(W::Box("title", box->transform(), {0.5f, 0.38f}, {280, 50}), 36)->text = amount;
        W::MakeButton("buy BTN", box->transform(), {0.5f, 0.12f}, {250, 70}, "button", "shop_getGold", "",
                      W::Bind(shop, &InAppManager::BuyPremiumGolds, i));
    }
}

// The offers for premium guns. Here the whole box is the button, with no separate buy button as in
// the other rows.
void PremiumGunOffers(Transform *screen, InAppManager *shop, PremiumShopUI *ui) {
    RectTransform *content = nullptr;
    scrollItemShop *pager = PagedRow("premium row", screen, 0.13f, 6, content);
    // Runs parallel to names below: entry k of both must mean the same gun, or a press would buy
    // another one than the box shows.
    void (InAppManager::*buy[])() = {&InAppManager::BuyPremiumPaperGun,   &InAppManager::BuyPremiumBulletGun,
                                     &InAppManager::BuyPremiumLaserGun,   &InAppManager::BuyPremiumElectroGun,
                                     &InAppManager::BuyPremiumGrenadeGun, &InAppManager::BuyPremiumRocketsGun};
    const char *names[] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadesGun", "RocketsGun"};
    for (int k = 0; k < 6; ++k) {
        RectTransform *box = OfferBox(names[k], content, k, "shop gun");
        Button *button = box->gameObject()->AddComponent<Button>();
        button->onClick.AddPersistentListener(W::Bind(shop, buy[k]));
        // The key is put together from the name, so "PaperGun" asks for "shop_premiumPaperGun";
        // renaming an entry needs a matching translation key.
        W::AddText(W::Box("name", box->transform(), {0.5f, 0.38f}, {280, 50}), 32,
                   std::string("shop_premium") + names[k]);
        W::AddText(W::Box("price Text", box->transform(), {0.5f, 0.14f}, {280, 60}), 36, "shop_premiumFree");
        W::AddImage(W::Box("lockIcon", box->transform(), {0.5f, 0.68f}, {120, 120}, false), "lock")->raycastTarget =
            false;
        // On the same spot as the price text, and empty at first, so the price can be read until a
        // lock text is written.
        W::AddText(W::Box("lock Text", box->transform(), {0.5f, 0.14f}, {280, 60}), 32);
        // Appended in the order of k, so the index in premiumGuns is the index in the tables
        // above.
        ui->premiumGuns.emplace_back(box->gameObject());
    }
    // Over the whole row, so a press with no free slot tells why.
    RectTransform *blocker = W::Fill("nonFreeSlots BTN", pager->transform(), false);
    // Created after the strip and the arrows, so it lies over them and takes their touches while
    // shown. It starts hidden, which leaves the offers open to presses.
    W::AddImage(blocker, "", {0, 0, 0, 0.35f});
    blocker->gameObject()->AddComponent<Button>()->onClick.AddPersistentListener(
        W::Bind(ui, &PremiumShopUI::WarningSlotMessage));
    ui->nonFreeSlotsButton = blocker->gameObject();
}

// One window with two panels, the question and the notice. The window and both panels start
// hidden, so showing either takes switching on the window as well; the ShopMenu gets handles to
// all three for that.
ShopMenu *ConfirmWindow(Transform *over) {
    RectTransform *window = W::Fill("verification Shop", over, false);
    W::AddImage(window, "", {0, 0, 0, 0.6f});
    // The component sits on the very window it shows and hides, so it is inactive while the window
    // is hidden and has to be called from outside to open it.
    ShopMenu *menu = window->gameObject()->AddComponent<ShopMenu>();
    menu->verificationUI = window->gameObject();
    RectTransform *quote = W::Box("shop APPLY", window->transform(), {0.5f, 0.5f}, {900, 500}, false);
    W::AddImage(quote, "panel");
    W::AddText(W::Box("Text", quote->transform(), {0.5f, 0.7f}, {840, 200}), 48, "shop_confirmPurchase");
    // The offer's purchase is the button's run-time listener (PaperGlueShopItem::TryBuyItem).
    W::MakeButton("apply BTN", quote->transform(), {0.3f, 0.2f}, {320, 110}, "button", "shop_buy", "",
                  W::Bind(menu, &ShopMenu::StateShopApply, false));
    // Makes the same call as the apply button, which just closes the question; what sets them
    // apart is the purchase listener added to the apply button at run time.
    W::MakeButton("cancel BTN", quote->transform(), {0.7f, 0.2f}, {320, 110}, "button red", "", "X",
                  W::Bind(menu, &ShopMenu::StateShopApply, false));
    RectTransform *notice = W::Box("notification APPLY", window->transform(), {0.5f, 0.5f}, {900, 500}, false);
    W::AddImage(notice, "panel");
    W::AddText(W::Box("Text", notice->transform(), {0.5f, 0.65f}, {840, 240}), 48);
    W::MakeButton("apply BTN", notice->transform(), {0.5f, 0.2f}, {320, 110}, "button", "", "OK",
                  W::Bind(menu, &ShopMenu::StateNotificationApply, false));
    menu->shopAPPLY = quote->gameObject();
    menu->notificationAPPLY = notice->gameObject();
    return menu;
}

// Needs the confirmation window and the purchase manager made beforehand, since the offers'
// buttons take handles to them. Without "ShopUI" it logs and leaves, and the reward extras are
// still built.
void ShopScreen(Transform *canvas, InAppManager *shop, ShopMenu *confirm) {
    Transform *screen = canvas->Find("ShopUI");
    if (!screen) {
        Log::Error("The menu scene has no ShopUI screen");
        return;
    }
    // Holds all of the shop's rows and captions; the controller below goes on the screen itself.
    RectTransform *body = W::Fill("shop body", screen);
    W::AddImage(body, "", {0.12f, 0.15f, 0.22f, 1});
    PremiumShopUI *ui = screen->gameObject()->AddComponent<PremiumShopUI>();
    W::AddText(W::Box("title", body->transform(), {0.5f, 0.79f}, {700, 110}), 72, "shop_title",
               TextAnchor::MiddleCenter, Color::white());
    W::AddText(W::Box("paper glue caption", body->transform(), {0.5f, 0.72f}, {900, 60}), 44, "shop_paperGlue",
               TextAnchor::MiddleCenter, Color::white());
    PaperGlueOffers(body->transform(), confirm);
    W::AddText(W::Box("gold caption", body->transform(), {0.5f, 0.48f}, {900, 60}), 44, "shop_golds",
               TextAnchor::MiddleCenter, Color::white());
    GoldOffers(body->transform(), shop);
    W::AddText(W::Box("premium caption", body->transform(), {0.5f, 0.25f}, {900, 60}), 44, "shop_premiumGuns",
               TextAnchor::MiddleCenter, Color::white());
    PremiumGunOffers(body->transform(), shop, ui);
    // The balances the shop changes, at its top: the main screen's counters hide with it.
    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>()) {
        // The shop's own counters join the hub's lists of balance texts, next to those already
        // there, so the hub updates them with the rest. This is done only if the hub already
        // exists.
        RectTransform *bar = W::Box("counters", body->transform(), {0.5f, 0.92f}, {900, 90});
        // Pointers to the hub's lists, so the loop appends to the hub and not to copies. Lists,
        // names and sprites run in the same order.
        std::vector<Ref<Text>> *lists[] = {&hub->paper_section.arrayPaperTextNow, &hub->glue_section.arrayGlueTextNow,
                                           &hub->gold_section.arrayGoldTextNow};
        const char *names[] = {"paper", "glue", "gold"};
        const char *sprites[] = {"shop paper", "shop glue", "shop gold"};
        for (int i = 0; i < 3; ++i) {
            // Splits the bar into three equal parts and takes their middles: about 0.17, 0.5 and
            // 0.83.
            RectTransform *item = W::Box(names[i], bar->transform(), {(i + 0.5f) / 3.0f, 0.5f}, {280, 90});
            W::AddImage(W::Box("icon", item->transform(), {0.2f, 0.5f}, {70, 70}), sprites[i])->raycastTarget = false;
            lists[i]->emplace_back(W::AddText(W::Box("Text", item->transform(), {0.65f, 0.5f}, {170, 80}), 44, "",
                                              TextAnchor::MiddleLeft, Color::white()));
        }
    }
    // The way back goes to screen 0 of the switcher; without a switcher no button is made.
    if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
        W::BackButton("back BTN", body->transform(), {0.1f, 0.79f}, W::Bind(menu, &GeneralMenu::SwitchUI, 0));
    // Made last and on the screen, so it lies over the finished body when shown.
    ui->infoPanel = InfoPanel("info panel", screen);
}

// The level-up window's unlock list, between its amounts and its take button.
void UnlockList(Transform *over) {
    // Adds to the level-up window built elsewhere, so that window and its RewardBattleMenu must
    // exist first.
    Transform *window = over->Find("reward level");
    RewardBattleMenu *menu = window ? window->gameObject()->GetComponent<RewardBattleMenu>() : nullptr;
    if (!menu) {
        Log::Error("The menu scene has no level-up window");
        return;
    }
    // A reference into the component: a copy would be filled here and lost at the end.
    RewardUpgrade &unlocks = menu->RewardUpgradeCS;
    // Nineteen pictures, appended in order, so index i of iconUpgrade carries the number i + 1.
    // The colour tells neighbours apart: from i = 0 to 18 red rises from 0.35 to 0.89 while blue
    // falls from 0.9 to 0.36.
    for (int i = 0; i < 19; ++i)
        unlocks.iconUpgrade.push_back(SpriteRegistry::Register({"unlock " + std::to_string(i),
                                                                SpriteShape::RoundedRectangle,
                                                                {0.35f + 0.03f * i, 0.6f, 0.9f - 0.03f * i, 1},
                                                                128,
                                                                128,
                                                                16,
                                                                std::to_string(i + 1)}));
    // On the window's panel, between the amounts and the take button; the entries a level shows in a centred row.
    unlocks.titileNewUpgrade = W::Box("new upgrade", window, {0.5f, 0.465f}, {800, 60}, false)->gameObject();
    W::AddText(W::Fill("Text", unlocks.titileNewUpgrade->transform()), 40, "reward_newUnlocks");
    ShownInRows *row = window->gameObject()->AddComponent<ShownInRows>();
    // As many columns as entries, so they fit in a single row, and the hidden ones leave no gaps
    // in it.
    row->columns = static_cast<int>(RewardUpgrade::Entries);
    row->cell = {220, 180};
    // The row component wants an offset from the middle, not a fraction: 0.37 of a height of 1920
    // is 249.6 below the middle.
    row->centre = {0, (0.37f - 0.5f) * 1920.0f};
    for (size_t i = 0; i < RewardUpgrade::Entries; ++i) {
        // Anchored in the middle, as ShownInRows expects, and hidden until a level has something
        // to show in it.
        RectTransform *entry = W::Box("unlock " + std::to_string(i), window, {0.5f, 0.5f}, {215, 170}, false);
        row->items.emplace_back(entry);
        unlocks.prefabRewardUpgrade[i] = entry->gameObject();
        // No sprite yet: the picture depends on what the level unlocks.
        unlocks.rewardImg[i] = W::AddImage(W::Box("icon", entry->transform(), {0.5f, 0.64f}, {100, 100}), "");
        unlocks.iconText[i] = W::AddText(W::Box("Text", entry->transform(), {0.5f, 0.12f}, {215, 50}), 26);
    }
}

// The battle-reward window's x4 offer, its result badge and the roulette overlay.
void Roulette(Transform *over) {
    // Adds to the battle-reward window built elsewhere; without it the roulette is left out with a
    // log entry.
    Transform *window = over->Find("reward battle");
    if (!window) {
        Log::Error("The menu scene has no battle-reward window");
        return;
    }
    RewardetMenu *roulette = window->gameObject()->AddComponent<RewardetMenu>();
    // On the window's panel, between the amounts and the take button.
    RectTransform *plain = W::Box("reward plain", window, {0.5f, 0.43f}, {900, 140});
    Button *offer = W::MakeButton("x4 BTN", plain->transform(), {0.5f, 0.5f}, {520, 120}, "button red",
                                  "roulette_offer", "", W::Bind(roulette, &RewardetMenu::RequestAdsApply));
    // From here the offer is disabled until the switcher frees it. If no switcher is found,
    // VideoOffer logs that and the button stays enabled.
    W::VideoOffer(FindObjectOfType<GeneralMenu>(), offer);
    // On the offer's spot and hidden, so the result can take the offer's place after the spin.
    RectTransform *badge = W::Box("multiplier", plain->transform(), {0.5f, 0.5f}, {300, 120}, false);
    W::AddImage(badge, "panel");
    RectTransform *star = W::Box("star", badge->transform(), {0.1f, 0.5f}, {80, 80});
    W::AddImage(star, "roulette star");
    Text *multiplier = W::AddText(W::Box("value", badge->transform(), {0.6f, 0.5f}, {200, 110}), 72);
    // The entries carry no names, so their order is what RewardetMenu can go by: offer, badge,
    // star, value. A new element belongs at the end.
    roulette->basic_window_element = {Ref<GameObject>(offer->gameObject()), Ref<GameObject>(badge->gameObject()),
                                      Ref<GameObject>(star->gameObject()), Ref<GameObject>(multiplier->gameObject())};

    // Over the reward's panel, which it hides while the wheel is up.
    RectTransform *panel = W::Fill("roulette", window, false);
    W::AddImage(panel, "", {0.06f, 0.07f, 0.11f, 0.97f});
    // The order gives the indexes in title_text_roulette: 0 while spinning, 1 to 3 for the
    // results, 4 when ready. All five stand on one spot, so showing one means hiding the others.
    const char *headings[] = {"roulette_spinning", "roulette_result1", "roulette_result2", "roulette_result3",
                              "roulette_ready"};
    for (const char *key : headings)
        roulette->title_text_roulette.emplace_back(
            W::AddText(W::Box(key, panel->transform(), {0.5f, 0.78f}, {900, 120}), 64, key, TextAnchor::MiddleCenter,
                       Color::white())
                ->gameObject());
    RectTransform *wheel = W::Box("wheel", panel->transform(), {0.5f, 0.5f}, {640, 640});
    W::AddImage(wheel, "roulette")->raycastTarget = false;
    // Sector centres: x4 at the top (0), then every 60 degrees as the wheel's sectors run.
    const char *sectors[] = {"x4", "x2", "x3", "x2", "x3", "x2"};
    for (int i = 0; i < 6; ++i) {
        RectTransform *holder = W::Box(std::string("sector ") + sectors[i], wheel->transform(), {0.5f, 0.5f}, {10, 10});
        // Turning the holder swings its label around the wheel's centre, since the label sits 230
        // above it, inside the radius of 320. Sector 2, an x3, stands at 120 degrees, so the wheel
        // has to stand at -120 to bring it to the top.
        holder->SetZRotation(60.0f * i);
        RectTransform *label = W::Box("Text", holder->transform(), {0.5f, 0.5f}, {140, 90});
        label->SetAnchoredPosition({0, 230});
        W::AddText(label, 56)->text = sectors[i];
    }
    // Over the wheel's top, pointing down at the sector the wheel stops on.
    RectTransform *pointer = W::Box("pointer", panel->transform(), {0.5f, 0.5f}, {70, 70});
    // A child of the panel, not of the wheel, so it keeps still while the wheel turns. It is
    // centred 30 above the wheel's edge at 320 and its tip reaches just over that edge.
    pointer->SetAnchoredPosition({0, 350});
    pointer->SetZRotation(180.0f);
    W::AddImage(pointer, "roulette pointer")->raycastTarget = false;
    // The dots and the spin button share one spot, to be shown in turn.
    RectTransform *spinning = W::Box("spinning", panel->transform(), {0.5f, 0.26f}, {400, 100});
    W::AddText(spinning, 48, "", TextAnchor::MiddleCenter, Color::white())->text = ". . .";
    Button *spin = W::MakeButton("spin BTN", panel->transform(), {0.5f, 0.26f}, {400, 120}, "button", "roulette_spin",
                                 "", W::Bind(roulette, &RewardetMenu::RotateRoulette));
    // Closing goes through ActivateReward rather than just hiding the panel, so leaving the wheel
    // is handled by the roulette's own code.
    W::MakeButton("close BTN", panel->transform(), {0.9f, 0.95f}, {100, 100}, "close", "", "",
                  W::Bind(roulette, &RewardetMenu::ActivateReward));
    // The wheel alone is handed over to be turned; its sectors are its children and follow.
    roulette->roulette_rect = wheel;
    // Read by position as well: here 0 is the dots and 1 the spin button, and in the list below 0
    // is the plain part of the window and 1 the wheel's panel.
    roulette->roulette_element = {Ref<GameObject>(spinning->gameObject()), Ref<GameObject>(spin->gameObject())};
    roulette->window_reward = {Ref<GameObject>(plain->gameObject()), Ref<GameObject>(panel->gameObject())};
}
} // namespace

// The order matters: pictures before their users, the purchase manager and the confirmation before
// the shop's buttons. The hub and the switcher are searched for on the way, so they should exist
// before this call, or the counters and the back button are left out.
void BuildShopMenuParts(Transform *canvas, Transform *over) {
    RegisterShopSprites();
    InAppManager *shop = GameObject::Create("InAppManager")->AddComponent<InAppManager>();
    shop->infoPanel = InfoPanel("shop info", over);
    ShopMenu *confirm = ConfirmWindow(over);
    ShopScreen(canvas, shop, confirm);
    UnlockList(over);
    Roulette(over);
}
