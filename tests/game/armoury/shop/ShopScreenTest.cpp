/*
 * Runs the premium shop from the purchase methods of InAppManager down to the in-process server
 * and checks both ends. A purchase shows the processing text at once, sends its function call, and
 * some frames later the reply sets the panel text, the sound, the local currency and the analytics
 * event. About four seconds after that the panel closes and the shop loads again, counting its
 * premium slots anew. The local currency and the server's balances are separate stores, so gold
 * for a test has to be put into both. Replies need frames to arrive, so the engine must be run
 * before a result is read.
 */
#include "ShopFixture.h"
#include "analytics/AnalyticsRecorder.h"
#include "engine/Engine.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/PaperGlueShopItem.h"
#include "game/armoury/PremiumShopUI.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "ui/Button.h"
#include "ui/Text.h"

using nlohmann::json;

namespace {
// The info panel closes after four seconds; the extra 0.2 s lets the closing step finish before
// the checks.
constexpr float AfterClose = 4.2f;

struct PremiumShop : ShopFixture {
    GameObject *Panel() { return InApp()->infoPanel.get(); }
    std::string PanelText() { return TextOf(Panel()); }
    // Panel() is null once a test clears infoPanel, so the pointer is tested before it is used.
    bool PanelShown() { return Panel() && Panel()->activeSelf(); }
    bool Overlay() { return EditMenu::instance->blankWindow->activeSelf(); }
    int Local(StaticVariables::Currency slot) { return StaticVariables::currency_virtual[slot]; }
    // Brings the menu to its started state and then loads the shop, which becomes active only
    // after its server reply. The wait ends early on success and fails after 5 seconds; a failure
    // leaves this helper but not the calling test.
    void Open() {
        EditMenu::instance->StartSuccessful();
        Shop()->LoadPremiumShop();
        ASSERT_TRUE(Engine::RunUntil([&] { return Shop()->gameObject()->activeSelf(); }, 5.0f));
    }
    // Names in the order they were recorded since the test began. Events of other sinks are left
    // out, so a purchase reported to more than one of them is listed once.
    std::vector<std::string> PremiumStoreItems() {
        std::vector<std::string> names;
        for (const RecordedEvent &e : AnalyticsRecorder::EventsNamed("BuyItemInPremiumStore"))
            if (e.sink == "engine")
                names.push_back(e.parameters.value("ItemName", ""));
        return names;
    }
    // The first label of a counter of the menu hub.
    std::string Label(const std::vector<Ref<Text>> &labels) { return labels.at(0)->text; }
    AttributesOfChanges *Hub() { return FindObjectOfType<AttributesOfChanges>(); }
    // Gold on the server and in the profile alike.
    void GiveGold(int gold) {
        // A purchase subtracts the price from the local counter itself, while the server checks
        // its own balance. Filling just one of the two would make them disagree from the start.
        ServerChange("GO", gold);
        StaticVariables::currency_virtual[StaticVariables::GO] += gold;
    }
};

TEST_F(PremiumShop, LoadCountsThePremiumGunsAgainstThreeSlots) {
    struct Step {
        const char *itemId, *damage, *range, *rateOfFire;
        int slots;
    };
    // Each step adds one item to what the steps before granted.
    const Step steps[] = {{nullptr, nullptr, nullptr, nullptr, 3}, {"BulletGun", "0", "0", "0", 3},
                          {"LaserGun", "0", "1", "0", 2},          {"PaperGun", "0", "0", "7", 1},
                          {"RocketsGun", "10", "0", "0", 0},       {"GrenadesGun", "10", "5", "5", -1}};
    for (const Step &step : steps) {
        if (step.itemId)
            ServerGrant(step.itemId, step.damage, step.range, step.rateOfFire);
        Open();
        EXPECT_EQ(Shop()->availablePremiumSlots, step.slots) << step.itemId;
        EXPECT_EQ(Shop()->nonFreeSlotsButton->activeSelf(), step.slots <= 0) << step.itemId;
        EXPECT_FALSE(Overlay());
        EXPECT_FALSE(Shown("GeneralUI"));
    }
}

TEST_F(PremiumShop, PremiumOffersOpenAtTheirKindsLevel) {
    struct Case {
        int level;
        int kind;
        bool locked;
    };
    // The opening level of each kind, by its index in premiumGuns. The level itself already opens
    // the offer: kind 3 is locked at level 7 and open at 8.
    const int openLevels[] = {1, 3, 5, 8, 11, 14};
    const Case cases[] = {{7, 2, false}, {7, 3, true}, {8, 3, false}, {1, 0, false}, {13, 5, true}, {14, 5, false}};
    for (const Case &c : cases) {
        // The level is read when the shop loads, so it has to be set before Open.
        StaticVariables::Level = c.level;
        Open();
        GameObject *offer = Shop()->premiumGuns[static_cast<size_t>(c.kind)].get();
        EXPECT_EQ(offer->GetComponent<Button>()->interactable, !c.locked) << c.level << " " << c.kind;
        EXPECT_EQ(offer->transform()->Find("price Text")->gameObject()->GetComponent<Text>()->enabled(), !c.locked);
        EXPECT_EQ(offer->transform()->Find("lockIcon")->gameObject()->activeSelf(), c.locked);
        Text *lock = offer->transform()->Find("lock Text")->gameObject()->GetComponent<Text>();
        EXPECT_EQ(lock->enabled(), c.locked);
        if (c.locked) {
            // Kind 3 at level 7 shows "8 " followed by the localized short word for level, so the
            // label names the level needed and not the player's own.
            EXPECT_EQ(lock->text, std::to_string(openLevels[c.kind]) + " " + ShopInfoPanel::Localized("short_lvl"));
        }
    }
}

TEST_F(PremiumShop, PaperAndGlueOffersSendTheirTitleValuesAndChangeTheCountersBySentAmounts) {
    // Title data: paper 1000/3000 for 10/28, glue 100/300 for 10/28, the pack 1000 + 3000 for 18.
    struct Case {
        // A pointer to the method that takes an offer index. It is null for the pack, which has a
        // method of its own without an index.
        void (InAppManager::*buy)(int);
        int index;
        json paper, glue;
        int gold;
        const char *itemName;
    };
    const Case cases[] = {{&InAppManager::BuyPremiumPapers, 0, 1000, "0", 10, "Papers1000"},
                          {&InAppManager::BuyPremiumPapers, 1, 3000, "0", 28, "Papers3000"},
                          {&InAppManager::BuyPremiumGlues, 0, "0", 100, 10, "Glues100"},
                          {&InAppManager::BuyPremiumGlues, 1, "0", 300, 28, "Glues300"},
                          {nullptr, 0, 1000, 3000, 18, "Paper&Glue"}};
    // The five offers cost 94 gold together, so 200 lasts through the loop.
    GiveGold(200);
    for (const Case &c : cases) {
        recorder->calls.clear();
        std::map<std::string, int> server = ServerBalances();
        // auto makes a copy, so the later comparisons see the amounts from before the purchase.
        auto local = StaticVariables::currency_virtual;
        c.buy ? (InApp()->*c.buy)(c.index) : InApp()->BuyPremiumPaperGlues();
        // Checked before a frame has run: the processing text is set by the purchase call itself
        // and not by the reply.
        EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_processingPurchase"));
        Engine::RunFrames(3);
        ASSERT_EQ(recorder->CallsOf("BuyPaperGlue").size(), 1u);
        json args = recorder->CallsOf("BuyPaperGlue")[0]["arguments"];
        // The comparison keeps json types apart: the material not bought is sent as the text "0",
        // and a numeric 0 would fail here.
        EXPECT_EQ(args["GoldPrice"], c.gold) << c.itemName;
        EXPECT_EQ(args["PaperAmount"], c.paper) << c.itemName;
        EXPECT_EQ(args["GlueAmount"], c.glue) << c.itemName;
        EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_successPurchase"));
        // Paper and glue purchases sound as 13, gold packs and premium guns as 15, and failures as
        // 3.
        EXPECT_EQ(LastSound(), "13,0");
        // The text "0" is not a number and counts as no gain, so for Papers1000 the glue counter
        // must stay where it was.
        int paper = c.paper.is_number() ? c.paper.get<int>() : 0, glue = c.glue.is_number() ? c.glue.get<int>() : 0;
        EXPECT_EQ(Local(StaticVariables::GO), local[StaticVariables::GO] - c.gold);
        EXPECT_EQ(Local(StaticVariables::PA), local[StaticVariables::PA] + paper);
        EXPECT_EQ(Local(StaticVariables::GL), local[StaticVariables::GL] + glue);
        std::map<std::string, int> now = ServerBalances();
        EXPECT_EQ(now["GO"], server["GO"] - c.gold);
        EXPECT_EQ(now["PA"], server["PA"] + paper);
        EXPECT_EQ(now["GL"], server["GL"] + glue);
        // The hub labels must follow the local counters without the menu being opened again.
        EXPECT_EQ(Label(Hub()->gold_section.arrayGoldTextNow), std::to_string(Local(StaticVariables::GO)));
        EXPECT_EQ(Label(Hub()->paper_section.arrayPaperTextNow), std::to_string(Local(StaticVariables::PA)));
        EXPECT_EQ(Label(Hub()->glue_section.arrayGlueTextNow), std::to_string(Local(StaticVariables::GL)));
        // Event names collect over the whole loop, so the last one belongs to this case.
        EXPECT_EQ(PremiumStoreItems().back(), c.itemName);
    }
}

TEST_F(PremiumShop, ShortGoldShowsNoManyAndChangesNothing) {
    auto local = StaticVariables::currency_virtual;
    // A new account has no gold, and offer 1 costs 28.
    InApp()->BuyPremiumPapers(1);
    Engine::RunFrames(3);
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("no_many"));
    EXPECT_EQ(LastSound(), "3,0");
    EXPECT_EQ(StaticVariables::currency_virtual, local);
    EXPECT_TRUE(PremiumStoreItems().empty());
}

TEST_F(PremiumShop, AFailedPurchaseShowsTheFailureAndTheShopReopensAfterFourSeconds) {
    GiveGold(50);
    auto local = StaticVariables::currency_virtual;
    LogCapture log;
    // One lost send is enough to fail a glue purchase, and the 50 gold left on the server show
    // that it was not sent again. Gold packs behave differently and are resent.
    recorder->FailNext("ExecuteFunction", 1, "lost");
    InApp()->BuyPremiumGlues(0);
    Engine::RunFrames(3);
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_failPurchase"));
    EXPECT_EQ(LastSound(), "3,0");
    EXPECT_TRUE(log.Contains("Error On Purchase"));
    EXPECT_EQ(StaticVariables::currency_virtual, local);
    EXPECT_EQ(ServerBalances()["GO"], 50);

    // Half a second before the four seconds are over the message must still stand and the shop
    // must still be hidden.
    Engine::RunFor(3.5f);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(Shop()->gameObject()->activeSelf());
    Engine::RunFor(AfterClose - 3.5f);
    EXPECT_FALSE(PanelShown());
    // Closing also clears the text and hides the paper picture, so the next message does not open
    // with remains of this one.
    EXPECT_EQ(PanelText(), "");
    EXPECT_FALSE(Panel()->transform()->Find("bg/paper")->gameObject()->activeSelf());
    // Reopening loads the shop from the server again, which takes some frames after the panel has
    // closed, hence a wait with a limit.
    EXPECT_TRUE(Engine::RunUntil([&] { return Shop()->gameObject()->activeSelf(); }, 2.0f));
    EXPECT_FALSE(Overlay());
}

// An offer index the title lists do not reach is logged and fails without a request.
TEST_F(PremiumShop, AnOfferOutsideTheTitleListsFailsWithoutARequest) {
    LogCapture log;
    // The indexes lie just outside or further beyond the lists: five gold packs end at index 4 and
    // six gun kinds at 5, and -1 tests the lower end.
    InApp()->BuyPremiumPapers(5);
    InApp()->BuyPremiumGlues(-1);
    InApp()->BuyPremiumGolds(5);
    InApp()->BuyPremiumGun(6);
    Engine::RunFrames(3);
    for (const char *line : {"no entry 5 in paper prices", "no entry -1 in glue prices", "no entry 5 in gold packs",
                             "No premium gun of kind 6"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
    // Refusing locally must still end in the failure text, or the panel would stay on the
    // processing message.
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_failPurchase"));
    for (const char *name : {"BuyPaperGlue", "BuyGolds", "BuyPremiumGun"})
        EXPECT_TRUE(recorder->CallsOf(name).empty()) << name;
}

TEST_F(PremiumShop, AGoldPackIsCreditedWhenTheBackendCreditsIt) {
    int local = Local(StaticVariables::GO);
    // Index 1 is the second pack, 300 gold. No gold was given first, so the server balance of 300
    // below is the pack alone.
    InApp()->BuyPremiumGolds(1);
    Engine::RunFrames(3);
    EXPECT_EQ(recorder->CallsOf("BuyGolds").at(0)["arguments"], (json{{"Golds", 300}}));
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_successPurchase"));
    EXPECT_EQ(LastSound(), "15,0");
    EXPECT_EQ(Local(StaticVariables::GO), local + 300);
    EXPECT_EQ(Label(Hub()->gold_section.arrayGoldTextNow), std::to_string(local + 300));
    EXPECT_EQ(ServerBalances()["GO"], 300);
    EXPECT_EQ(PremiumStoreItems(), std::vector<std::string>{"Golds300"});
}

// The client's copy of the title data no longer matches the server's: the refused pack is not counted.
TEST_F(PremiumShop, ARefusedGoldPackCreditsNothing) {
    // Index 0 now exists locally with 12345, so the request does go out and it is the server that
    // refuses it.
    GameCloudPreference::instance->premiumGoldsAmount = {12345};
    int local = Local(StaticVariables::GO);
    InApp()->BuyPremiumGolds(0);
    Engine::RunFrames(3);
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_failPurchase"));
    EXPECT_EQ(Local(StaticVariables::GO), local);
    EXPECT_EQ(ServerBalances()["GO"], 0);
    EXPECT_TRUE(PremiumStoreItems().empty());
}

TEST_F(PremiumShop, TransportErrorsResendAGoldPackABoundedNumberOfTimes) {
    struct Case {
        int failures;
        int sends;
        int credited;
        const char *message;
    };
    // A pack is sent four times at most. Two failures leave the third send to succeed and credit
    // 100; four failures use up all the sends and credit nothing. The second case also consumes
    // all its prepared failures, so none is left over.
    const Case cases[] = {{2, 3, 100, "shop_successPurchase"}, {4, 4, 0, "shop_failPurchase"}};
    int creditedBefore = 0;
    for (const Case &c : cases) {
        recorder->calls.clear();
        for (int i = 0; i < c.failures; ++i)
            recorder->FailNext("ExecuteFunction", 1, "lost");
        InApp()->BuyPremiumGolds(0);
        // Each resend needs frames of its own, so this runs longer than the 3 frames used for a
        // single request.
        Engine::RunFrames(12);
        EXPECT_EQ(static_cast<int>(recorder->CallsOf("BuyGolds").size()), c.sends) << c.failures;
        // The balance carries over between cases: it is 100 after the first and must still be 100
        // after the failed second, which also rules out a double credit from resending.
        EXPECT_EQ(ServerBalances()["GO"], creditedBefore + c.credited) << c.failures;
        EXPECT_EQ(PanelText(), ShopInfoPanel::Localized(c.message)) << c.failures;
        creditedBefore += c.credited;
    }
}

TEST_F(PremiumShop, PremiumGunsAreGrantedUpToThreeAndTheShopCountsThemAgain) {
    // Above 14, the highest opening level of the offers, so no kind is locked.
    StaticVariables::Level = 20;
    // Every cell open, so that only the premium places limit the guns (a gun never goes into a locked cell).
    game.service->Inspect(
        [](BackendStore &s) { s.SetUserData(s.FindAccountByDevice("device-A")->seq, "OpenCells", "8", false, 0); });
    InApp()->BuyPremiumElectroGun();
    Engine::RunFrames(3);
    // Upgrades travel as text, while the durability and the bonuses travel as numbers.
    const json expected = {{"ItemId", "ElectricityGun"},
                           {"GunName", "Супер Электромет"},
                           {"Durability", 15},
                           {"TowerUpg1", "2"},
                           {"TowerUpg2", "1"},
                           {"BulletUpg1", "1"},
                           {"BulletUpg2", "3"},
                           {"PremDmg", 10},
                           {"PremRoF", 5},
                           {"PremRange", 5}};
    EXPECT_EQ(recorder->CallsOf("BuyPremiumGun").at(0)["arguments"], expected);
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_successPurchase"));
    EXPECT_EQ(LastSound(), "15,0");
    EXPECT_EQ(PremiumStoreItems(), std::vector<std::string>{"ElectroGun"});
    // The slot count changes when the shop loads again, so the test waits for the reopening before
    // reading it.
    EXPECT_TRUE(Engine::RunUntil([&] { return Shop()->gameObject()->activeSelf(); }, AfterClose + 1));
    EXPECT_EQ(Shop()->availablePremiumSlots, 2);

    // These purchases follow each other after 3 frames, long before the previous message would
    // close, so a message still on screen must not block the next purchase.
    InApp()->BuyPremiumRocketsGun();
    Engine::RunFrames(3);
    InApp()->BuyPremiumPaperGun();
    Engine::RunFrames(3);
    InApp()->BuyPremiumBulletGun();
    Engine::RunFrames(3);
    EXPECT_EQ(PanelText(), ShopInfoPanel::Localized("shop_noPremiumSlots"));
    // The item of a new account plus three guns. The refused BulletGun is missing here and in the
    // analytics list below.
    EXPECT_EQ(ServerItems(), 4u);
    EXPECT_EQ(PremiumStoreItems(), (std::vector<std::string>{"ElectroGun", "RocketGun", "PaperGun"}));
    Engine::RunFor(AfterClose);
    EXPECT_EQ(Shop()->availablePremiumSlots, 0);
    EXPECT_TRUE(Shop()->nonFreeSlotsButton->activeSelf());
}

TEST_F(PremiumShop, WithoutAnInfoPanelPurchasesStillRunAndTheShopReopens) {
    // Clearing the reference takes away the place for messages. The result sound goes with the
    // panel and stays silent, but the purchase and the timed reopening must not depend on it.
    InApp()->infoPanel = {};
    std::string sound = LastSound();
    InApp()->BuyPremiumGolds(0);
    Engine::RunFrames(3);
    EXPECT_EQ(ServerBalances()["GO"], 100);
    EXPECT_EQ(LastSound(), sound);
    // The shop is still hidden here, so the wait below proves a real reopening and not a shop that
    // never closed.
    EXPECT_FALSE(Shop()->gameObject()->activeSelf());
    EXPECT_TRUE(Engine::RunUntil([&] { return Shop()->gameObject()->activeSelf(); }, AfterClose + 1));
}

TEST_F(PremiumShop, TheConfirmButtonBuysTheOfferBoundLast) {
    GiveGold(100);
    PaperGlueShopItem *item =
        Part("ShopUI/shop body/paper glue row/viewport/content/Glue0")->GetComponent<PaperGlueShopItem>();
    // Each call replaces the offer bound to the confirm button. If bindings added up, one press
    // would send three purchases instead of one.
    item->TryBuyItem("Glue0");
    item->TryBuyItem("Paper1");
    item->TryBuyItem("Paper2");
    // The window and its panel are switched on first, so that finding the window hidden after the
    // press means the button closed it.
    Part("Windows over/verification Shop")->SetActive(true);
    Part("Windows over/verification Shop/shop APPLY")->SetActive(true);
    Part("Windows over/verification Shop/shop APPLY/apply BTN")->GetComponent<Button>()->Press();
    Engine::RunFrames(3);
    ASSERT_EQ(recorder->CallsOf("BuyPaperGlue").size(), 1u);
    // "Paper2" buys the 3000 paper offer, although the widget showing 3000 is named Paper1: the
    // names passed to TryBuyItem are numbered differently from the object names.
    EXPECT_EQ(recorder->CallsOf("BuyPaperGlue")[0]["arguments"]["PaperAmount"], 3000);
    // The window's own binding closes it.
    EXPECT_FALSE(Shown("Windows over/verification Shop"));
}

TEST_F(PremiumShop, AnOfferShowsItsTitleAmountsAndPrice) {
    struct Case {
        const char *name;
        const char *title, *titleAdd, *price;
    };
    // A null titleAdd marks an offer of one material, whose widget has no second label at all; the
    // pack shows its 3000 glue there.
    const Case cases[] = {{"Paper0", "1000", nullptr, "10"},
                          {"Paper1", "3000", nullptr, "28"},
                          {"Glue0", "100", nullptr, "10"},
                          {"Glue1", "300", nullptr, "28"},
                          {"PaperGluePack", "1000", "3000", "18"}};
    Open();
    Engine::RunFrames(2);
    // A finished load leaves the watchdog off; the failed load in a later test leaves it on.
    EXPECT_FALSE(StableConnectionSecure::instance->isTimeOutListening);
    for (const Case &c : cases) {
        PaperGlueShopItem *item = Part(std::string("ShopUI/shop body/paper glue row/viewport/content/") + c.name)
                                      ->GetComponent<PaperGlueShopItem>();
        EXPECT_EQ(item->titleText->text, c.title) << c.name;
        EXPECT_EQ(item->priceText->text, c.price) << c.name;
        if (c.titleAdd)
            EXPECT_EQ(item->titleTextAdd->text, c.titleAdd);
        else
            EXPECT_FALSE(item->titleTextAdd);
    }
}

TEST_F(PremiumShop, TheNoFreeSlotMessageClosesWithoutLeavingTheShop) {
    Open();
    // This message uses the same timing as a purchase result, but no purchase stands behind it:
    // the shop stays open underneath and nothing is sent.
    Shop()->WarningSlotMessage();
    GameObject *panel = Shop()->infoPanel.get();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(TextOf(panel), ShopInfoPanel::Localized("shop_noPremiumSlots"));
    EXPECT_EQ(LastSound(), "3,0");
    Engine::RunFor(AfterClose);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(TextOf(panel), "");
    EXPECT_TRUE(Shop()->gameObject()->activeSelf());
    for (const char *name : {"BuyPaperGlue", "BuyGolds", "BuyPremiumGun"})
        EXPECT_TRUE(recorder->CallsOf(name).empty()) << name;
}

TEST_F(PremiumShop, ALoadErrorGoesBackToTheMainScreenWithTheWatchdogArmed) {
    // The shop is opened successfully first, so the failing load has a visible shop to hide.
    Open();
    LogCapture log;
    // The load reads the inventory to count the premium guns, so losing that one request is enough
    // to fail it.
    recorder->FailNext("GetUserInventory", 1, "lost");
    Shop()->LoadPremiumShop();
    Engine::RunFrames(3);
    EXPECT_TRUE(log.Contains("Error on Load Premium Store"));
    EXPECT_TRUE(StableConnectionSecure::instance->isTimeOutListening);
    EXPECT_TRUE(Shown("GeneralUI"));
    EXPECT_FALSE(Shop()->gameObject()->activeSelf());
}

TEST_F(PremiumShop, TheLoadedShopLeavesTheMarketOnItsOffersAndTheGarageOnItsDefaultPanels) {
    GeneralMenu *menu = FindObjectOfType<GeneralMenu>();
    EditMenu *edit = EditMenu::instance;
    menu->SwitchUI(2);
    // Both grids are set to the opposite of what is expected, so the checks pass only if loading
    // the shop resets them.
    menu->market_grid->SetActive(false);
    menu->chose_grid->SetActive(true);
    Open();
    EXPECT_FALSE(Shown("MarketUI"));
    EXPECT_TRUE(menu->market_grid->activeSelf());
    EXPECT_FALSE(menu->chose_grid->activeSelf());

    // The same for the garage: both panels are opened by hand, and loading the shop must close
    // them along with the screen.
    menu->SwitchUI(3);
    edit->inventorySlots->SetActive(true);
    edit->upgrade->SetActive(true);
    Open();
    EXPECT_FALSE(Shown("EditUI"));
    EXPECT_FALSE(edit->inventorySlots->activeSelf());
    EXPECT_FALSE(edit->upgrade->activeSelf());
}
} // namespace
