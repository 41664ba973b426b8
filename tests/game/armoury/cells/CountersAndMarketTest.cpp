/*
 * Checks two parts of the menu that stand beside the cells: the currency labels and the market's
 * dialogs. The counters copy numbers out of the shared currency array when they are told to
 * redraw, so a changed balance stays unseen until then. The market is a set of panels switched by
 * calls with 1 or 0, and Shown reads four of them at once to catch a switch that touches the wrong
 * one.
 */
#include <gtest/gtest.h>

#include "CellsFixture.h"
#include "game/armoury/ChoseInventory.h"
#include "game/armoury/MarketItem.h"
#include "game/armoury/MarketMenu.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {
using SV = StaticVariables;

struct Counters : CellsFixture {
    Counters() { hub = FindObjectOfType<AttributesOfChanges>(); }
    std::vector<std::string> Texts(const std::vector<Ref<Text>> &labels) {
        std::vector<std::string> out;
        for (const Ref<Text> &label : labels)
            out.push_back(label->text);
        return out;
    }
    AttributesOfChanges *hub = nullptr;
};

TEST_F(Counters, EachCounterShowsItsOwnCurrencySlot) {
    ASSERT_NE(hub, nullptr);
    // Distinct numbers reveal a label that reads the wrong slot. Slots 0 to 5 are the drawings,
    // and 6, 7 and 8 are glue, gold and paper, so the drawings add up to 3 + 0 + 5 + 0 + 0 + 2 =
    // 10.
    SV::currency_virtual = {3, 0, 5, 0, 0, 2, 11, 12, 13};
    // A second label on a section is written too.
    hub->gold_section.arrayGoldTextNow.emplace_back(GameObject::Create("extra gold")->AddComponent<Text>());
    hub->paper_section.LoadText();
    hub->glue_section.LoadText();
    hub->gold_section.LoadText();
    hub->drawing_section.LoadText();
    hub->drawing_section.Amount_of_drawings();
    // The main screen's bar and the shop's each show paper, glue and gold.
    EXPECT_EQ(Texts(hub->paper_section.arrayPaperTextNow), (std::vector<std::string>{"13", "13"}));
    EXPECT_EQ(Texts(hub->glue_section.arrayGlueTextNow), (std::vector<std::string>{"11", "11"}));
    EXPECT_EQ(Texts(hub->gold_section.arrayGoldTextNow), (std::vector<std::string>{"12", "12", "12"}));
    EXPECT_EQ(Texts(hub->drawing_section.B1_arrayDrawingTextNow), std::vector<std::string>{"3"});
    EXPECT_EQ(Texts(hub->drawing_section.B3_arrayDrawingTextNow), std::vector<std::string>{"5"});
    EXPECT_EQ(Texts(hub->drawing_section.B6_arrayDrawingTextNow), std::vector<std::string>{"2"});
    EXPECT_EQ(Texts(hub->drawing_section.AmountDrawingText), std::vector<std::string>{"10"});
}

// Five frames pass with the balance at 9 while the label still says 4: code that changes a balance
// has to call LoadText itself.
TEST_F(Counters, ABalanceChangeWithoutARedrawLeavesTheOldNumber) {
    SV::currency_virtual[SV::GL] = 4;
    hub->glue_section.LoadText();
    SV::currency_virtual[SV::GL] = 9;
    Engine::RunFrames(5);
    EXPECT_EQ(hub->glue_section.arrayGlueTextNow[0]->text, "4");
}

TEST_F(Counters, TheMenuDrawsEveryCounterWhenItOpens) {
    SV::currency_virtual = {1, 1, 1, 1, 1, 1, 7, 8, 9};
    OpenMenu();
    // Looked up again, because the hub from the constructor dates from before OpenMenu. The
    // expected numbers are read from the array afterwards, so the test holds even if opening the
    // menu changes the balances.
    hub = FindObjectOfType<AttributesOfChanges>();
    EXPECT_EQ(hub->gold_section.arrayGoldTextNow[0]->text, std::to_string(SV::currency_virtual[SV::GO]));
    EXPECT_EQ(hub->drawing_section.AmountDrawingText[0]->text,
              std::to_string(SV::currency_virtual[0] + SV::currency_virtual[1] + SV::currency_virtual[2] +
                             SV::currency_virtual[3] + SV::currency_virtual[4] + SV::currency_virtual[5]));
}

struct Market : CellsFixture {
    Market() {
        // The market may be inactive in the scene, so the search includes inactive objects and the
        // market is switched on before its panels are used.
        market = FindObjectOfType<MarketMenu>(true);
        market->gameObject()->SetActive(true);
    }
    std::array<bool, 4> Shown() {
        return {market->MarketGrid->activeSelf(), market->ChoseItem->activeSelf(),
                market->VerificationUI_chose->activeSelf(), market->VerificationUI_market->activeSelf()};
    }
    MarketMenu *market = nullptr;
};

TEST_F(Market, TheDialogSwitchesShowAndHideTheirPanels) {
    ASSERT_NE(market, nullptr);
    using S = std::array<bool, 4>; // offers, choice grid, choice confirm, offer confirm
    EXPECT_EQ(Shown(), (S{true, false, false, false}));
    market->StateChoseItem(1);
    EXPECT_EQ(Shown(), (S{true, true, false, false}));
    // The first letter of this method's name is a Cyrillic С; typed with a Latin C it is a
    // different identifier and does not compile.
    market->СhooseItemInventar(1);
    EXPECT_EQ(Shown(), (S{true, true, true, false}));
    // With 0 the choice grid and its confirmation go and the offers stay; with 1, below, the
    // offers go and the other two come up.
    market->ApplyItem(0);
    EXPECT_EQ(Shown(), (S{true, false, false, false}));
    market->ApplyItem(1);
    EXPECT_EQ(Shown(), (S{false, true, true, false}));
    market->StateChoseItem(0);
    EXPECT_EQ(Shown(), (S{false, true, true, false})) << "only while the offers are shown";
    market->СhooseItemInventar(0);
    market->SellectItemVerification(1);
    EXPECT_EQ(Shown(), (S{false, true, false, true}));
    market->SellectItemVerification(0);
    EXPECT_EQ(Shown(), (S{false, true, false, false}));
}

TEST_F(Market, OffersAndOwnItemsOpenTheirConfirmation) {
    market->MarketGrid->transform()->Find("offer 0")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(market->VerificationUI_market->activeSelf());
    // StateChoseItem acts just while the offers are shown, which they still are behind the open
    // confirmation.
    market->StateChoseItem(1);
    market->ChoseItem->transform()->Find("item 1")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(market->VerificationUI_chose->activeSelf());
    market->ChoseItem->transform()->Find("item 1")->gameObject()->GetComponent<ChoseInventory>()->SelectItem(0);
    EXPECT_FALSE(market->VerificationUI_chose->activeSelf());
}
} // namespace
