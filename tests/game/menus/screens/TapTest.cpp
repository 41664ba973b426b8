#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "../../../support/Tap.h"
#include "MenuFixture.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"

namespace {
struct TapThroughMenu : MenuFixture {
    GeneralMenu *general = FindObjectOfType<GeneralMenu>();
};

// The helper presses what lies on screen at the element, so these also hold the menu's own layout to what a
// finger meets.
TEST_F(TapThroughMenu, ATapOnAMenuButtonOpensItsScreenAndTheBackButtonReturns) {
    ASSERT_NE(general, nullptr);
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/leaders BTN", 20));
    EXPECT_TRUE(general->LiderbordUI->activeSelf());
    EXPECT_FALSE(general->GeneralUI->activeSelf());
    ASSERT_TRUE(tap::On("LiderbordUI/btn back"));
    EXPECT_TRUE(general->GeneralUI->activeSelf());
    EXPECT_FALSE(general->LiderbordUI->activeSelf());
}

TEST_F(TapThroughMenu, ATapWhereAHiddenButtonWouldBePressesNothing) {
    ASSERT_NE(general, nullptr);
    ASSERT_TRUE(general->GeneralUI->activeSelf());
    // The leaderboard's back button is hidden with its screen: tapping its place leaves the main screen up.
    ASSERT_TRUE(tap::On("LiderbordUI/btn back"));
    EXPECT_TRUE(general->GeneralUI->activeSelf());
    EXPECT_FALSE(general->LiderbordUI->activeSelf());
}

TEST_F(TapThroughMenu, NothingAtThePathIsATestFailure) {
    EXPECT_NONFATAL_FAILURE(tap::On("GeneralUI/no such button"), "nothing at");
}
} // namespace
