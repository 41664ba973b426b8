/*
 * Fills an offer's labels from the title data when it starts, and prepares its purchase later.
 * TryBuyItem buys nothing itself: it replaces the confirm button's run-time listeners with one
 * that calls the matching Buy method. That method runs when the button is pressed and hands the
 * purchase to the scene's InAppManager.
 */
#include "game/armoury/PaperGlueShopItem.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/Engine.h"
#include "game/armoury/InAppManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace {
using List = GameCloudPreference::List GameCloudPreference::*;

// The list is a pointer to member, so one helper serves amounts and prices alike. With no title
// data, or with index 1 of a one-entry list, the label keeps its text and an error is logged.
void Fill(const Ref<Text> &label, List list, size_t index) {
    if (!label)
        return;
    const GameCloudPreference *config = GameCloudPreference::instance;
    if (!config || index >= (config->*list).size()) {
        Log::Error("The shop offer has no title value " + std::to_string(index));
        return;
    }
    label->text = std::to_string((config->*list)[index]);
}

InAppManager *Shop() {
    InAppManager *shop = FindObjectOfType<InAppManager>();
    if (!shop)
        Log::Error("No InAppManager in the scene");
    return shop;
}
} // namespace

void PaperGlueShopItem::Start() {
    switch (shopType) {
    case PaperGlueShopType::Paper0:
    case PaperGlueShopType::Paper1: {
        size_t n = shopType == PaperGlueShopType::Paper0 ? 0 : 1;
        Fill(titleText, &GameCloudPreference::premiumPapersAmount, n);
        Fill(priceText, &GameCloudPreference::premiumPapersPrice, n);
        break;
    }
    case PaperGlueShopType::Glue0:
    case PaperGlueShopType::Glue1: {
        size_t n = shopType == PaperGlueShopType::Glue0 ? 0 : 1;
        Fill(titleText, &GameCloudPreference::premiumGluesAmount, n);
        Fill(priceText, &GameCloudPreference::premiumGluesPrice, n);
        break;
    }
    // The pack has two amounts in one list, entry 0 for titleText and entry 1 for titleTextAdd,
    // but a single price.
    case PaperGlueShopType::PaperGluePack:
        Fill(titleText, &GameCloudPreference::premiumPaperGlueAmount, 0);
        Fill(titleTextAdd, &GameCloudPreference::premiumPaperGlueAmount, 1);
        Fill(priceText, &GameCloudPreference::premiumPaperGluePrice, 0);
        break;
    }
}

void PaperGlueShopItem::TryBuyItem(const std::string &itemName) {
    const std::pair<const char *, void (PaperGlueShopItem::*)()> offers[] = {
        {"Paper0", &PaperGlueShopItem::BuyPaper0},
        {"Paper1", &PaperGlueShopItem::BuyPaper1},
        {"Glue0", &PaperGlueShopItem::BuyGlue0},
        {"Glue1", &PaperGlueShopItem::BuyGlue1},
        {"PaperGluePack", &PaperGlueShopItem::BuyPaperGluePack}};
    auto offer =
        std::find_if(std::begin(offers), std::end(offers), [&](const auto &entry) { return itemName == entry.first; });
    if (offer == std::end(offers))
        return;
    Canvas *canvas = FindObjectOfType<Canvas>();
    GameObject *confirm = canvas ? canvas->FindChild("Windows over/verification Shop/shop APPLY/apply BTN") : nullptr;
    Button *button = confirm ? confirm->GetComponent<Button>() : nullptr;
    // A missing canvas, child or button component all end up here, before the existing listeners
    // are touched.
    if (!button) {
        Log::Error("The shop's confirm button is missing");
        return;
    }
    // Listeners add up, so the earlier choice has to go first. Without this, choosing Paper0 and
    // then Glue1 would buy both on one press.
    button->onClick.RemoveAllListeners();
    // The action runs later, at the press, so it holds a reference and tests it before calling
    // through it.
    button->onClick.AddListener([self = Ref<PaperGlueShopItem>(this), buy = offer->second] {
        if (self)
            (self.get()->*buy)();
    });
}

void PaperGlueShopItem::BuyPaper0() {
    if (InAppManager *shop = Shop())
        shop->BuyPremiumPapers(0);
}

void PaperGlueShopItem::BuyPaper1() {
    if (InAppManager *shop = Shop())
        shop->BuyPremiumPapers(1);
}

void PaperGlueShopItem::BuyGlue0() {
    if (InAppManager *shop = Shop())
        shop->BuyPremiumGlues(0);
}

void PaperGlueShopItem::BuyGlue1() {
    if (InAppManager *shop = Shop())
        shop->BuyPremiumGlues(1);
}

void PaperGlueShopItem::BuyPaperGluePack() {
    if (InAppManager *shop = Shop())
        shop->BuyPremiumPaperGlues();
}
