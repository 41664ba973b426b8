/*
 * Drives the garage's cells through the menu: a cell asks the server for a quote, its window shows
 * the price, and the confirm button carries the deal out. The tests compare places that may differ
 * in between: the server's account, the client's balances and slot arrays in StaticVariables, and
 * the labels on screen. A gun made by Grant reaches the cells with Reload, and a request needs
 * Settle before its answer can be checked. Slot 0 holds the new account's own gun, so the first
 * granted gun lands in slot 1.
 */
#include <gtest/gtest.h>

#include "CellsFixture.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
using SV = StaticVariables;
constexpr const char *Sell = ItemInveroryCells::SellWindow;
constexpr const char *Repair = ItemInveroryCells::RepairWindow;
constexpr const char *Open = ItemInveroryCells::OpenSlotWindow;

// Adds views of both sides: OnServer asks the account itself, while Local and Counter read the
// client's balances and the labels drawn from them.
struct CellActions : CellsFixture {
    bool OnServer(const std::string &id) {
        for (const ItemInstance &item : ServerInventory().items)
            if (item.instanceId == id)
                return true;
        return false;
    }
    // Returns a reference into the shared array, so a test can set a balance as well as read it.
    // Reading it into a plain int keeps the old amount for a later comparison.
    int &Local(SV::Currency c) { return SV::currency_virtual[static_cast<size_t>(c)]; }
    std::string Counter(const char *name) {
        // A name other than glue or paper reads the gold label. Just the first label of a section
        // is read, and at() throws if the section has none.
        AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
        std::vector<Ref<Text>> &labels = std::string(name) == "glue"    ? hub->glue_section.arrayGlueTextNow
                                         : std::string(name) == "paper" ? hub->paper_section.arrayPaperTextNow
                                                                        : hub->gold_section.arrayGoldTextNow;
        return labels.at(0)->text;
    }
};

// A BulletGun sells for 75 glue and 750 paper (half its catalog price).
TEST_F(CellActions, ASaleIsQuotedThenCreditedByTheQuoteOnce) {
    std::string gun = Grant({.name = "Rusty"});
    Reload();
    ItemInveroryCells *cell = CellOf(gun);
    ASSERT_NE(cell, nullptr);
    // The amounts before the sale are copied here, so the checks below measure the change: 75
    // glue, 750 paper and one gun.
    int glue = Local(SV::GL), paper = Local(SV::PA), sold = SV::GunsSold;

    cell->TrySellGun();
    Settle();
    ASSERT_TRUE(Window(Sell)->activeSelf());
    EXPECT_EQ(WindowText(Sell, "shop APPLY/NameTExt"), "Rusty");
    EXPECT_EQ(WindowText(Sell, "shop APPLY/item glue/GlueText"), "75");
    EXPECT_EQ(WindowText(Sell, "shop APPLY/item paper/PaperText"), "750");
    // Once the quote is answered, the overlay must be gone and the timeout watchdog disarmed, or
    // it would go on counting while the player looks at the offer.
    EXPECT_FALSE(menu->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());

    Confirm(Sell);
    EXPECT_EQ(WindowText(Sell, "notification APPLY/Text"), Localized("shop_text_notification_sell"));
    EXPECT_TRUE(ResultButtonInteractable(Sell));
    EXPECT_EQ(Local(SV::GL), glue + 75);
    EXPECT_EQ(Local(SV::PA), paper + 750);
    EXPECT_EQ(SV::GunsSold, sold + 1);
    EXPECT_EQ(Counter("glue"), std::to_string(glue + 75));
    EXPECT_EQ(Counter("paper"), std::to_string(paper + 750));
    // The server's account is checked apart from the labels: a client that merely credited itself
    // would pass the checks above.
    EXPECT_FALSE(OnServer(gun));
    EXPECT_EQ(ServerBalances()["GL"], Local(SV::GL));
    EXPECT_FALSE(Armed());
    EXPECT_EQ(cell->ID, gun) << "the cell keeps the gun until the next slot reload";

    // The cell still shows the sold gun: the server refuses to quote it again, which the menu says, and
    // nothing is paid.
    Close(Sell);
    cell->TrySellGun();
    Settle();
    EXPECT_TRUE(menu->WinNotif->activeSelf());
    EXPECT_TRUE(menu->chieldWin[EditMenu::RefusalPanel]->activeSelf());
    EXPECT_FALSE(menu->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Local(SV::GL), glue + 75);
    EXPECT_EQ(SV::GunsSold, sold + 1);
}

// Both cells share one sell window, so the second quote must replace the first as the target of
// its confirm button. The 150 glue shown is the LaserGun's quote, twice the BulletGun's 75, and a
// count of one sale shows that the press did not act for both cells.
TEST_F(CellActions, TheConfirmActsForTheCellOfTheLatestQuote) {
    std::string first = Grant({}), second = Grant({.itemId = "LaserGun"});
    Reload();
    CellOf(first)->TrySellGun();
    Settle();
    CellOf(second)->TrySellGun();
    Settle();
    EXPECT_EQ(WindowText(Sell, "shop APPLY/item glue/GlueText"), "150");
    Confirm(Sell);
    EXPECT_TRUE(OnServer(first));
    EXPECT_FALSE(OnServer(second));
    EXPECT_EQ(SV::GunsSold, 1);
}

// Six of eight durability points are missing, so the price is 6/8 of the sale price, rounded down:
// 75 * 0.75 = 56.25 gives 56 glue, and 750 * 0.75 = 562.5 gives 562 paper. That leaves 100 - 56 =
// 44 glue and 1000 - 562 = 438 paper.
TEST_F(CellActions, ARepairIsChargedByItsQuote) {
    std::string gun = Grant({.current = 2, .max = 8, .name = "Dented"});
    GiveServer("GL", 100);
    GiveServer("PA", 1000);
    // GiveServer reaches just the account, so the client's copies are set to the same amounts.
    // Both sides can then be checked against the same remainder.
    Local(SV::GL) = 100;
    Local(SV::PA) = 1000;
    // Set beforehand, so that the check after the quote proves that asking for a repair clears it.
    SaveManager::globals.TUTORIAL_STEP_0_1 = true;
    Reload();
    CellOf(gun)->TryRepairGun();
    Settle();
    ASSERT_TRUE(Window(Repair)->activeSelf());
    EXPECT_EQ(WindowText(Repair, "shop APPLY/InfoText"), Localized("market_repair_button") + "?\nDented");
    EXPECT_EQ(WindowText(Repair, "shop APPLY/item glue/GlueText"), "56");
    EXPECT_EQ(WindowText(Repair, "shop APPLY/item paper/PaperText"), "562");
    EXPECT_FALSE(SaveManager::globals.TUTORIAL_STEP_0_1);

    Confirm(Repair);
    EXPECT_EQ(WindowText(Repair, "notification APPLY/Text"), Localized("gun_repaired"));
    EXPECT_EQ(Local(SV::GL), 44);
    EXPECT_EQ(Local(SV::PA), 438);
    EXPECT_EQ(Counter("glue"), "44");
    EXPECT_EQ(ServerBalances()["PA"], 438);
    EXPECT_EQ(SV::currentDurability[1], 2) << "the next slot reload shows the durability";
    // The animation may still be blending in or may have started by now, so either the next or the
    // current state counts.
    Animator *tank =
        Window(Repair)->transform()->Find("notification APPLY/icon tank")->gameObject()->GetComponent<Animator>();
    EXPECT_TRUE(tank->GetNextAnimatorStateInfo(0).IsName("repair tank apply") ||
                tank->GetCurrentAnimatorStateInfo(0).IsName("repair tank apply"));
    EXPECT_FALSE(Armed());
    // The repair changes the durability on the server, and the client's slot array follows with
    // this reload: 2 before, 8 after.
    Reload();
    EXPECT_EQ(SV::currentDurability[1], 8);
}

// At 0 of 8 the whole 75 glue and 750 paper are due, which a new account does not have. The
// refusal shows as a text in the window, and its result button must work so that the player can
// leave.
TEST_F(CellActions, ARepairShortOfMoneyChangesNoBalance) {
    std::string gun = Grant({.current = 0, .max = 8});
    Reload();
    int glue = Local(SV::GL), paper = Local(SV::PA);
    CellOf(gun)->TryRepairGun();
    Settle();
    Confirm(Repair);
    EXPECT_EQ(WindowText(Repair, "notification APPLY/Text"), Localized("no_many"));
    EXPECT_TRUE(ResultButtonInteractable(Repair));
    EXPECT_EQ(Local(SV::GL), glue);
    EXPECT_EQ(Local(SV::PA), paper);
    EXPECT_TRUE(OnServer(gun));
}

// A maximum of 0 leaves nothing to restore, so the window shows another text in place of the
// repair question. Confirming still sends the repair, and the server answers it by deleting the
// gun.
TEST_F(CellActions, AnUnrepairableGunIsOfferedForRepairAndRemovedByIt) {
    std::string gun = Grant({.current = 0, .max = 0, .name = "Scrap"});
    Reload();
    CellOf(gun)->TryRepairGun();
    Settle();
    EXPECT_EQ(WindowText(Repair, "shop APPLY/InfoText"), Localized("gun_broken") + "\nScrap");
    Confirm(Repair);
    EXPECT_EQ(WindowText(Repair, "notification APPLY/Text"), Localized("gun_removed"));
    EXPECT_FALSE(OnServer(gun));
    EXPECT_FALSE(Armed());
}

// Cells 0 to 2 are open: the fourth costs the first price of the title data, 50 gold.
TEST_F(CellActions, OpeningACellPaysTheQuotedPrice) {
    GiveServer("GO", 60);
    Local(SV::GO) = 60;
    Reload();
    Cell(3)->TryOpenSlot();
    Settle();
    ASSERT_TRUE(Window(Open)->activeSelf());
    // openSlots holds the index of the last open cell, not a count: 2 means that cells 0, 1 and 2
    // are open, so the quote is for cell 3.
    EXPECT_EQ(Cell(3)->openSlots, 2);
    EXPECT_EQ(WindowText(Open, "shop APPLY/item Gold/price"), "50");
    Confirm(Open);
    EXPECT_EQ(WindowText(Open, "notification APPLY/Text"), Localized("market_text_chose_button"));
    // 60 - 50 = 10 gold is left, which also makes the next cell, at 100, too expensive below.
    EXPECT_EQ(Local(SV::GO), 10);
    EXPECT_EQ(Counter("gold"), "10");
    EXPECT_EQ(SV::open_cells, 2) << "the next slot reload opens the cell";
    EXPECT_FALSE(Armed());

    // The next one costs 100: short of gold, nothing changes.
    Close(Open);
    Cell(4)->TryOpenSlot();
    Settle();
    EXPECT_EQ(WindowText(Open, "shop APPLY/item Gold/price"), "100");
    Confirm(Open);
    EXPECT_EQ(WindowText(Open, "notification APPLY/Text"), Localized("no_many"));
    EXPECT_TRUE(ResultButtonInteractable(Open));
    EXPECT_EQ(Local(SV::GO), 10);
    // The index goes from 2 to 3 for the one purchase that was paid; the refused one adds nothing.
    Reload();
    EXPECT_EQ(SV::open_cells, 3);
    EXPECT_FALSE(Cell(3)->lockCells);
}

TEST_F(CellActions, ARefusedCellPurchaseLeavesTheWindowClosable) {
    // Changes the server's value without a Reload, so the client has not heard of it. The refusal
    // has to come from the value that the quote reads afresh.
    SetOpenCells(8);
    Cell(3)->TryOpenSlot();
    Settle();
    // Every cell is open: nothing is for sale, the window stays shut and the overlay goes.
    EXPECT_FALSE(Window(Open)->activeSelf());
    EXPECT_FALSE(menu->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());
}

TEST_F(CellActions, TheResultButtonClosesTheWindowAndReloadsTheSlots) {
    std::string gun = Grant({});
    Reload();
    CellOf(gun)->TrySellGun();
    Settle();
    Confirm(Sell);
    // Presses the real result button instead of calling Close, because the button also reloads the
    // slots: the sold gun's cell and slot 1 must come out empty.
    Window(Sell)->transform()->Find("notification APPLY/apply BTN")->gameObject()->GetComponent<Button>()->Press();
    Settle();
    EXPECT_FALSE(Window(Sell)->activeSelf());
    EXPECT_EQ(CellOf(gun), nullptr);
    EXPECT_TRUE(SV::nameItemBasaGun[1].empty());
}

// The granted gun takes over from the one in slot 0. UsedGun holds text, not booleans, and the
// icon at alpha 0.5 marks the equipped cell.
TEST_F(CellActions, EquippingACellSendsItsGunAndReloads) {
    std::string gun = Grant({});
    Reload();
    CellOf(gun)->SelectedUse();
    Settle();
    EXPECT_EQ(SV::UsedGun[1], "true");
    EXPECT_EQ(SV::UsedGun[0], "false");
    EXPECT_EQ(CellOf(gun)->iconUI->alpha, 0.5f);
}

TEST_F(CellActions, TheUpgradeScreensReloadRefillsTheSlotsAndEmptiesThoseBehindTheLast) {
    std::string kept = Grant({.itemId = "LaserGun", .name = "kept"}), sold = Grant({.name = "sold"});
    Reload();
    // Sold straight on the server, so the client still lists three guns, in slots 0 to 2, when the
    // upgrade screen is opened.
    Call("SellWeapon", {{"InstanceItemID", sold}, {"GluePrice", 0}, {"PaperPrice", 0}});
    LogCapture log;
    CellOf(kept)->DrawingGunUpgrade();
    Settle();
    EXPECT_TRUE(log.Contains("UpgradeName none"));
    // Two guns remain, the account's own and the kept one. Slot 2 has to be cleared as well:
    // rewriting just the first two would leave the sold gun listed.
    EXPECT_EQ(SV::itemGun, 2);
    EXPECT_EQ(SV::nameGun[1], "kept");
    EXPECT_TRUE(SV::nameItemBasaGun[2].empty()) << "a gun sold meanwhile does not come back";
    EXPECT_EQ(CellOf(kept)->countItemGunInvertory, 0);
    EXPECT_FALSE(Armed());
}

TEST_F(CellActions, TheUpgradeButtonHandsTheCellsGunToTheUpgradeScreenAndDrawsIt) {
    std::string gun = Grant({.itemId = "LaserGun", .tower1 = 2, .name = "laser"});
    Local(SV::B3) = 4;
    Reload();
    ItemInveroryCells *cell = CellOf(gun);
    GunUpgrade *screen = GunUpgrade::instance;
    ASSERT_NE(screen, nullptr);
    // Leftovers of an earlier gun. The load must replace them with what Grant stored: time 0, item
    // name none and value 0.
    GunUpgrade::resultTimeUp = 5;
    GunUpgrade::resultItemNameUp = "stale";
    GunUpgrade::valueItemUp = 7;
    screen->SelectUpgradeGun(1);
    cell->DrawingGunUpgrade();
    // Checked before Settle, because the cell hands its gun over in the call itself, ahead of the
    // server's answer. The draft value 4 is the B3 balance set above.
    EXPECT_EQ(screen->upgradeGunScriptCells.get(), cell);
    EXPECT_EQ(GunUpgrade::ID_GUN, gun);
    EXPECT_EQ(GunUpgrade::nameBasa, "LaserGun");
    EXPECT_EQ(GunUpgrade::nameGun, "laser");
    EXPECT_EQ(GunUpgrade::draftName, "B3");
    EXPECT_EQ(GunUpgrade::draftValue, 4);
    EXPECT_EQ(GunUpgrade::iconGunSprite, cell->icon->sprite);
    // The gun was granted with tower1 at 2, which covers index 1 of the first line, so this item
    // must show as done after the load.
    upgrade_gun_item *done = screen->LineItemUpgradeClass[0].itemLine[1].get();
    EXPECT_TRUE(done->spiner->activeSelf()) << "spinners run while the gun loads";
    Settle();
    EXPECT_EQ(GunUpgrade::resultTimeUp, 0);
    EXPECT_EQ(GunUpgrade::resultItemNameUp, "none");
    EXPECT_EQ(GunUpgrade::valueItemUp, 0);
    EXPECT_FALSE(done->spiner->activeSelf()) << "the screen is drawn on the server time";
    EXPECT_TRUE(done->state_item);
    EXPECT_EQ(screen->LoadDataUpgradeClass.nameGun->text, "laser");
    EXPECT_EQ(screen->LoadDataUpgradeClass.draftText->text, "4");
    EXPECT_FALSE(Armed());
}
} // namespace
