/*
 * Checks what the nine gun cells of the edit menu show once the account data has arrived. Guns are
 * granted and cells opened on the backend, Reload() brings both to the menu, and the tests then
 * read the cells. Where a test changes StaticVariables itself, it calls StateSlots() instead,
 * which repaints the cells from those arrays without another request. ST_Cells names the state of
 * a cell as filled, open and empty, or locked, and an offer has all three flags off.
 */
#include <gtest/gtest.h>

#include "CellsFixture.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "ui/Animator.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
struct SlotView : CellsFixture {
    // The starter gun fills slot 0 of a new account; two cells (1, 2) are open and empty.
    GameObject *Filled(ItemInveroryCells *cell, const std::string &name) {
        // Entries may be null, hence the check before the name is read. A cell without the part
        // yields null, so callers must know that it is there.
        for (const Ref<GameObject> &go : cell->FilledCell)
            if (go && go->name == name)
                return go.get();
        return nullptr;
    }
    // The frame is the Image on the iconUI object, apart from cell->icon, which carries the gun
    // picture.
    Image *Frame(ItemInveroryCells *cell) { return cell->iconUI->gameObject()->GetComponent<Image>(); }
};

// With three cells open and the starter gun in cell 0, cells 1 and 2 become offers and 3 to 8 stay
// locked.
TEST_F(SlotView, CellsAboveTheOpenOnesAreLockedAndFreeOpenCellsBecomePremiumOffers) {
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ItemInveroryCellsCS.size(), 9u);
    Reload();
    ItemInveroryCells *starter = Cell(0);
    EXPECT_EQ(starter->ID, StaticVariables::idGun[0]);
    EXPECT_EQ((starter->ST_Cells), (std::array<bool, 3>{true, false, false}));
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        ItemInveroryCells *offer = Cell(i);
        EXPECT_EQ((offer->ST_Cells), (std::array<bool, 3>{false, false, false}));
        EXPECT_TRUE(offer->shopPremiumBtn->activeSelf());
        EXPECT_EQ(offer->icon->sprite, view->premiumCells);
        EXPECT_EQ(Frame(offer)->sprite, offer->premiumGun);
    }
    // The offers went to the end of the grid, in slot order.
    EXPECT_EQ(Cell(1)->transform()->GetSiblingIndex(), 7);
    EXPECT_EQ(Cell(2)->transform()->GetSiblingIndex(), 8);
    // The two offers are counted here although the account owns no premium gun.
    EXPECT_EQ(view->countPrGun, 2);
    for (int i = 3; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Cell(i)->lockCells);
        EXPECT_EQ((Cell(i)->ST_Cells), (std::array<bool, 3>{false, false, true}));
        EXPECT_EQ(Cell(i)->icon->sprite, view->iconLock);
        EXPECT_TRUE(Cell(i)->ClosedCell[0]->activeSelf());
    }
}

TEST_F(SlotView, ThreePremiumGunsLeaveNoRoomForAnOffer) {
    // Opens the cells up to index 5: the starter gun takes 0, the premium guns 1 to 3, and 4 and 5
    // remain empty.
    SetOpenCells(5);
    for (int i = 0; i < 3; ++i)
        Grant({.itemId = "LaserGun", .premiumRange = 5});
    Reload();
    EXPECT_EQ(view->countPrGun, 3);
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(Cell(slot)->b_premium);
        EXPECT_EQ(Cell(slot)->icon->sprite, view->laserGunIcon[7]);
        EXPECT_EQ(Frame(Cell(slot))->sprite, Cell(slot)->premiumGun);
    }
    // With three premium guns present, free cells keep the plain plus picture and the middle flag,
    // where the test above got offers.
    for (int slot = 4; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ((Cell(slot)->ST_Cells), (std::array<bool, 3>{false, true, false}));
        EXPECT_EQ(Cell(slot)->icon->sprite, view->iconPlus);
        EXPECT_FALSE(Cell(slot)->shopPremiumBtn->activeSelf());
    }
    // Premium guns stand last in the grid, the ordinary one first.
    EXPECT_EQ(Cell(0)->transform()->GetSiblingIndex(), 0);
    // Three premium guns fill places 6 to 8 of the nine. The check leaves their order among
    // themselves open.
    EXPECT_GE(Cell(1)->transform()->GetSiblingIndex(), 6);
}

// Only a durability of 0 counts as broken: at 1/8 the gun still offers the upgrade. The two
// buttons are never shown together.
TEST_F(SlotView, ABrokenGunOffersTheRepairInsteadOfTheUpgrade) {
    struct Case {
        int current, max;
        const char *label;
        bool repair;
    } cases[] = {{0, 8, "0/8", true}, {1, 8, "1/8", false}, {8, 8, "8/8", false}};
    for (const Case &c : cases)
        Grant({.current = c.current, .max = c.max});
    // The guns were granted in case order and fill cells 1 to 3, so the cells up to index 3 have
    // to be open before the reload.
    SetOpenCells(3);
    Reload();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].label);
        ItemInveroryCells *cell = Cell(i + 1);
        EXPECT_EQ(cell->Durability->text, cases[i].label);
        EXPECT_EQ(Filled(cell, "repair btn")->activeSelf(), cases[i].repair);
        EXPECT_EQ(Filled(cell, "upgrade btn")->activeSelf(), !cases[i].repair);
    }
}

// With an empty last bullet row the picture is the first tower row, 0 to 3. Any branch in the
// bullet row adds 3, whatever its number: tower 1 with bullet 3 gives 4, tower 3 with bullet 2
// gives 6. Tower 4, or a bullet branch without a tower, has no picture, and a premium value gives
// 7.
TEST_F(SlotView, TheGunPictureFollowsTheFirstTowerRowAndTheLastBulletRow) {
    struct Case {
        int tower1, bullet2, premium;
        int picture; // -1: the picture stays as it was
    } cases[] = {{0, 0, 0, 0}, {2, 0, 0, 2},  {2, 1, 0, 5},  {3, 2, 0, 6},
                 {1, 3, 0, 4}, {4, 0, 0, -1}, {0, 1, 0, -1}, {2, 1, 5, 7}};
    for (const Case &c : cases)
        Grant({.itemId = "RocketsGun", .tower1 = c.tower1, .bullet2 = c.bullet2, .premiumRange = c.premium});
    // Eight guns join the starter, so all nine cells must be open.
    SetOpenCells(8);
    Reload();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Gun i of the table has index i + 1 in idGun because the starter gun holds index 0. The
        // cell is then found by the id of its gun.
        ItemInveroryCells *cell = CellOf(StaticVariables::idGun[i + 1]);
        ASSERT_NE(cell, nullptr);
        if (cases[i].picture >= 0)
            EXPECT_EQ(cell->icon->sprite, view->rocketsGunIcon[static_cast<size_t>(cases[i].picture)]);
        else
            EXPECT_EQ(cell->icon->sprite, view->normalCells) << "the cleared picture is kept";
    }
}

// The expected sprites fit three branches per small picture: picture 1 with branch 2 is 3 * 1 + 2
// - 1 = 4, picture 2 with branch 3 is 3 * 2 + 3 - 1 = 8. The bullet rows appear swapped, with
// bullet2 in picture 2 and bullet1 in picture 3. A row at 0 clears its sprite and also goes
// transparent, since an Image without a sprite could still draw its colour.
TEST_F(SlotView, SmallPicturesShowEachRowsBranch) {
    Grant({.tower1 = 0, .tower2 = 2, .bullet1 = 0, .bullet2 = 3});
    Reload();
    ItemInveroryCells *cell = Cell(1);
    EXPECT_EQ(cell->miniIcon[0]->sprite, nullptr);
    EXPECT_EQ(cell->miniIcon[0]->color.a, 0.0f);
    EXPECT_EQ(cell->miniIcon[1]->sprite, view->miniUpgradeIcon[4]);
    EXPECT_EQ(cell->miniIcon[1]->color.a, 1.0f);
    EXPECT_EQ(cell->miniIcon[2]->sprite, view->miniUpgradeIcon[8]);
    EXPECT_EQ(cell->miniIcon[3]->sprite, nullptr);
    EXPECT_EQ(cell->miniIcon[3]->color.a, 0.0f);
}

TEST_F(SlotView, ACellCopiesItsGunsKindDrawingAndEquippedMark) {
    std::string laser = Grant({.itemId = "LaserGun", .name = "Zap"});
    Reload();
    // Changed after the reload, so the 7 below shows that StateSlots reads the balance afresh.
    StaticVariables::currency_virtual[StaticVariables::B3] = 7;
    view->StateSlots();
    ItemInveroryCells *cell = CellOf(laser);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->NameBasa, "LaserGun");
    EXPECT_EQ(cell->drawing, "B3");
    EXPECT_EQ(cell->drawingValue, 7);
    EXPECT_EQ(cell->nameGun->text, "Zap");
    EXPECT_EQ(cell->Used, "false");
    EXPECT_EQ(cell->iconUI->alpha, 1.0f);
    EXPECT_FALSE(cell->textUsed->activeSelf());

    ItemInveroryCells *starter = Cell(0);
    EXPECT_EQ(starter->iconUI->alpha, 0.5f) << "the starter gun is equipped";
    EXPECT_TRUE(starter->textUsed->activeSelf());
    // The equipped mark is text, and both spellings have to count as equipped. The call gets slot
    // 1, where the laser gun sits.
    for (const char *flag : {"TRUE", "True"}) {
        StaticVariables::UsedGun[1] = flag;
        cell->usedGun(1);
        EXPECT_EQ(cell->iconUI->alpha, 0.5f) << flag;
    }
}

TEST_F(SlotView, AnUnknownCatalogIdStillShowsItsNameAndDurabilityButKeepsThePicture) {
    Grant({.itemId = "LaserGun"});
    Reload();
    ItemInveroryCells *cell = Cell(1);
    SpritePtr picture = cell->icon->sprite;
    // Replaces the kind of a gun whose cell is already painted. Everything that depends on the
    // kind stays from the laser gun, while name, durability and the filled state follow the
    // arrays.
    StaticVariables::nameItemBasaGun[1] = "MysteryGun";
    StaticVariables::nameGun[1] = "odd";
    StaticVariables::currentDurability[1] = 2;
    view->StateSlots();
    EXPECT_EQ(cell->icon->sprite, picture);
    EXPECT_EQ(cell->NameBasa, "LaserGun");
    EXPECT_EQ(cell->drawing, "B3");
    EXPECT_EQ(cell->nameGun->text, "odd");
    EXPECT_EQ(cell->Durability->text, "2/8");
    EXPECT_EQ((cell->ST_Cells), (std::array<bool, 3>{true, false, false}));
}

TEST_F(SlotView, ClearingAnOfferReturnsTheCellHome) {
    Reload();
    ItemInveroryCells *offer = Cell(1);
    ASSERT_TRUE(offer->shopPremiumBtn->activeSelf());
    offer->clearUsedGun();
    // As an offer the cell stood at place 7. Clearing puts it back at the place of its own slot
    // number.
    EXPECT_EQ(offer->transform()->GetSiblingIndex(), 1);
    EXPECT_FALSE(offer->shopPremiumBtn->activeSelf());
    EXPECT_TRUE(offer->OpenCell[0]->activeSelf());
    EXPECT_EQ(offer->icon->sprite, view->normalCells);
    EXPECT_EQ(Frame(offer)->sprite, offer->normalGun);
    // 158 / 255 is about 0.61961, and the tolerance absorbs the rounding of the float.
    EXPECT_NEAR(Frame(offer)->color.b, 0.61961f, 1e-5f);
    EXPECT_FALSE(offer->b_premium);
    EXPECT_FALSE(offer->lockCells);
}

// Repair and upgrade button are switched as a pair. If either is absent from FilledCell, the call
// logs an error and changes neither.
TEST_F(SlotView, TheRepairButtonIsLeftAloneWhenTheCellLacksOne) {
    ItemInveroryCells *cell = Cell(0);
    GameObject *repair = Filled(cell, "repair btn");
    std::erase_if(cell->FilledCell, [](const Ref<GameObject> &go) { return go && go->name == "upgrade btn"; });
    bool shown = repair->activeSelf();
    LogCapture log;
    // Asks for the state the button is not in, so that a change would be noticed.
    cell->SetActivePerairButton(shown ? 0 : 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Repair Button and Upgrade Button did not found"));
    EXPECT_EQ(repair->activeSelf(), shown);
}
} // namespace

namespace {
TEST_F(SlotView, TheInventoryPanelFadesOutForTheReloadAndBackInAfterIt) {
    Animator *panel = view->invertorySwitch.get();
    ASSERT_NE(panel, nullptr);
    // During a blend the state being entered is reported, so the checks need not wait for the
    // animation to finish.
    auto state = [&] {
        return panel->IsInTransition(0) ? panel->GetNextAnimatorStateInfo(0).name
                                        : panel->GetCurrentAnimatorStateInfo(0).name;
    };
    // The half second of latency keeps the reload open across the two frames below, so the
    // fade-out can be seen before the answer starts the fade-in.
    game.client->SetLatency(0.5);
    menu->LoadDataGunClass.GetPlayerData();
    Engine::RunFrames(2);
    EXPECT_EQ(state(), "invertory gun 0");
    Engine::RunUntil([&] { return !menu->blankWindow->activeSelf(); }, 5.0f);
    EXPECT_EQ(state(), "invertory gun 1");
}
} // namespace
