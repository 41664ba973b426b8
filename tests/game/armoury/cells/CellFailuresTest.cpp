/*
 * Makes single backend calls fail and checks what the cells leave behind: a log line, a hidden
 * overlay, a window with a connection text or an error panel, and an armed watchdog. FailNext hits
 * the next call of the named operation, so its place before or after the quote decides which step
 * breaks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CellsFixture.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "server/backend/BackendProtocol.h"

namespace {
using SV = StaticVariables;
namespace Op = BackendProtocol::Op;

struct CellFailures : CellsFixture {
    CellFailures() {
        // At 0 of 8 the gun can be both sold and repaired, so one cell can ask for the quotes of
        // every case.
        gun = Grant({.current = 0, .max = 8});
        Reload();
        cell = CellOf(gun);
    }
    void FailNext(std::string_view op) { game.client->FailNext(std::string(op), 500, "lost on purpose"); }
    std::string gun;
    ItemInveroryCells *cell = nullptr;
};

TEST_F(CellFailures, AFailedQuoteHidesTheOverlayAndLeavesTheWatchdogToReload) {
    struct Case {
        std::function<void(ItemInveroryCells &)> quote;
        std::string_view op;
        const char *window;
        const char *line;
    } cases[] = {{[](ItemInveroryCells &cell) { cell.TrySellGun(); }, Op::ExecuteFunction,
                  ItemInveroryCells::SellWindow, "Can't get price gun for sell"},
                 {[](ItemInveroryCells &cell) { cell.TryRepairGun(); }, Op::ExecuteFunction,
                  ItemInveroryCells::RepairWindow, "Can't get the repair price"},
                 {[](ItemInveroryCells &cell) { cell.TryOpenSlot(); }, Op::GetUserData,
                  ItemInveroryCells::OpenSlotWindow, "Can't get open slots"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_NE(cell, nullptr);
        FailNext(c.op);
        LogCapture log;
        c.quote(*cell);
        Settle();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
        EXPECT_FALSE(menu->blankWindow->activeSelf());
        EXPECT_FALSE(Window(c.window)->activeSelf());
        EXPECT_TRUE(Armed());
        // Disarmed by hand, so that the Armed check of the next case proves that its own failure
        // armed the watchdog.
        StableConnectionSecure::instance->StopTimeOutListening();
    }
}

TEST_F(CellFailures, AFailedConfirmReportsTheConnectionAndChangesNothing) {
    struct Case {
        std::function<void(ItemInveroryCells &)> quote;
        const char *window;
        const char *line;
    } cases[] = {
        {[](ItemInveroryCells &cell) { cell.TrySellGun(); }, ItemInveroryCells::SellWindow, "Can't sell the gun"},
        {[](ItemInveroryCells &cell) { cell.TryRepairGun(); }, ItemInveroryCells::RepairWindow, "Can't repair the gun"},
        {[](ItemInveroryCells &cell) { cell.TryOpenSlot(); }, ItemInveroryCells::OpenSlotWindow, "Can't open slot"}};
    // A copy of the whole array, so that a change to any currency shows up and not just to those
    // in the price.
    auto balances = SV::currency_virtual;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The quote has to succeed first. Sale and repair quotes use ExecuteFunction too, so a
        // failure queued earlier would be spent on them and the confirm would go through.
        c.quote(*cell);
        Settle();
        FailNext(Op::ExecuteFunction);
        LogCapture log;
        Confirm(c.window);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
        EXPECT_EQ(WindowText(c.window, "notification APPLY/Text"), Localized("problem_inet"));
        EXPECT_TRUE(ResultButtonInteractable(c.window));
        EXPECT_TRUE(Armed());
        EXPECT_EQ(SV::currency_virtual, balances);
        StableConnectionSecure::instance->StopTimeOutListening();
        Close(c.window);
    }
    EXPECT_EQ(SV::GunsSold, 0);
    // The new account's own gun and the granted one: the failed sale removed nothing.
    EXPECT_EQ(ServerInventory().items.size(), 2u);
}

// A failed quote leaves the menu without a window, whereas this failure must be visible to the
// player, in one of the menu's panels.
TEST_F(CellFailures, AFailedInventoryReadOfTheUpgradeScreenGoesToTheMenusErrorPanel) {
    FailNext(Op::GetUserInventory);
    cell->DrawingGunUpgrade();
    Settle();
    EXPECT_TRUE(menu->chieldWin[5]->activeSelf());
    EXPECT_TRUE(Armed());
}

} // namespace
