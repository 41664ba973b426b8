/*
 * Plays whole visits to the menu by touch: the daily gift, shop, garage, market, profile,
 * leaderboard and pen unlock. A typical test taps a button by its scene path, checks which screens
 * are shown, and, where balances may have changed, ends by comparing the counters with the server.
 * Each test gets a fresh MenuScenario, so none relies on another's purchases. Within a test the
 * order matters, because a tap acts on whatever the previous one left on top.
 */
#include <gtest/gtest.h>

#include "../../../support/Tap.h"
#include "MenuScenario.h"
#include "../../armoury/VideoAds.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "game/account/GiftDay.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
TEST_F(MenuScenario, TheDailyGiftIsTakenByTouchAndTheCountersFollow) {
    GiftDay *gift = FindObjectOfType<GiftDay>();
    ASSERT_NE(gift, nullptr) << "the menu places the daily gift";
    ASSERT_TRUE(Shown("GeneralUI/gift/btnGift")) << "a new account's first gift is due";
    ASSERT_TRUE(tap::On("GeneralUI/gift/btnGift", 20));
    ASSERT_TRUE(Shown("Windows over/window gift"));
    EXPECT_FALSE(gift->Title().empty());
    ASSERT_TRUE(tap::On("Windows over/window gift/body/take BTN", 40));
    EXPECT_FALSE(Shown("Windows over/window gift"));
    EXPECT_TRUE(ServerUserData("TimeGiftDay").has_value());
    // The server keeps the time as text, so it is parsed before the comparison; the client must
    // hold that very number and not one of its own.
    EXPECT_EQ(StaticVariables::Time_Gift, std::stoll(*ServerUserData("TimeGiftDay"))) << "the server's gift time";
    EXPECT_TRUE(Shown("GeneralUI/gift/timer")) << "the countdown runs again";
    EXPECT_FALSE(Shown("GeneralUI/gift/btnGift"));
    ExpectCountersShowTheServer();
}

TEST_F(MenuScenario, ARefusedGiftGunLeavesTheGiftDue) {
    // Nine guns: the server has no free cell for a gift gun.
    for (int i = 0; i < 9; ++i)
        Call("TestGrant", {{"itemId", "PaperGun"}, {"name", "spare " + std::to_string(i)}});
    // Kept as an optional, so the later comparison also holds for an account with no gift time
    // yet: absent before must be absent after.
    std::optional<std::string> before = ServerUserData("TimeGiftDay");
    GiftDay *gift = FindObjectOfType<GiftDay>();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(tap::On("GeneralUI/gift/btnGift", 20));
    ASSERT_TRUE(Shown("Windows over/window gift"));
    // Set once the window is up and before the take, so the refusal does not hang on a random
    // roll.
    gift->nameGift = "LaserGun"; // as a roll of 97 draws
    ASSERT_TRUE(tap::On("Windows over/window gift/body/take BTN", 40));
    EditMenu *edit = EditMenu::instance;
    ASSERT_NE(edit, nullptr);
    // Window and panel are checked separately because each has its own active flag: a panel can be
    // switched on inside a closed window.
    EXPECT_TRUE(edit->WinNotif->activeSelf()) << "the refusal is told";
    EXPECT_TRUE(edit->chieldWin[EditMenu::RefusalPanel]->activeSelf());
    EXPECT_EQ(ServerUserData("TimeGiftDay"), before) << "the gift is not used up";
    EXPECT_TRUE(Shown("GeneralUI/gift/btnGift")) << "the gift can be taken again";
    // The message closes by touch and the menu goes on.
    ASSERT_TRUE(tap::On("Windows over/WinNotif/message 7/ok BTN"));
    EXPECT_FALSE(edit->WinNotif->activeSelf());
    ExpectCountersShowTheServer();
}

TEST_F(MenuScenario, PaperBoughtInTheShopShowsTheServersBalances) {
    GiveServer("GO", 1000);
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/shop BTN", 20));
    ASSERT_TRUE(Shown("ShopUI"));
    EXPECT_FALSE(Shown("GeneralUI/tank icon")) << "the main screen's parts hide with it";
    ASSERT_TRUE(tap::On("ShopUI/shop body/paper glue row/viewport/content/Paper0/buy BTN"));
    ASSERT_TRUE(tap::On("Windows over/verification Shop/shop APPLY/apply BTN", 30));
    std::map<std::string, int> server = ServerBalances();
    // Bounds instead of exact amounts, so a change of the shop's prices does not break the test;
    // the exact match is left to the counter check below.
    EXPECT_LT(server["GO"], 1000) << "the paper was paid for";
    EXPECT_GT(server["PA"], 0);
    ExpectCountersShowTheServer();
    // The shop reopens itself once its message has been read (4 s), and is left by touch.
    Engine::RunFor(5.0f);
    EXPECT_TRUE(Shown("ShopUI"));
    ASSERT_TRUE(tap::On("ShopUI/shop body/back BTN", 20));
    EXPECT_TRUE(Shown("GeneralUI"));
}

TEST_F(MenuScenario, AGunSoldInTheGarageShowsTheServersBalances) {
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/guns BTN", 30));
    ASSERT_TRUE(Shown("EditUI/EditGunsUI/inventory"));
    ASSERT_TRUE(tap::On("EditUI/EditGunsUI/inventory/cells/cell 0/sell btn", 20));
    ASSERT_TRUE(Shown("Windows over/verification gun sell"));
    ASSERT_TRUE(tap::On("Windows over/verification gun sell/shop APPLY/apply BTN", 30));
    EXPECT_TRUE(Shown("Windows over/verification gun sell/notification APPLY"));
    // Compared while the notification is still up: the counters must already be right before the
    // player confirms it.
    ExpectCountersShowTheServer();
    ASSERT_TRUE(tap::On("Windows over/verification gun sell/notification APPLY/apply BTN", 30));
    EXPECT_FALSE(Shown("Windows over/verification gun sell"));
    // Out of the garage by touch.
    ASSERT_TRUE(tap::On("EditUI/backFooterBtn", 20));
    EXPECT_TRUE(Shown("GeneralUI"));
}

TEST_F(MenuScenario, TheWaitOverlayTakesEveryTouch) {
    // One second of latency keeps the leaderboard's request pending while the taps below are made.
    game.client->SetLatency(1.0);
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/leaders BTN", 2));
    ASSERT_TRUE(Shown("Windows over/blank")) << "the leaderboard loads behind the overlay";
    // Remembered so that the last check can show that Play did not change the scene either.
    std::string scene = game.Scene();
    // A true result says only that the touch was made, not that a button answered it; that these
    // three had no effect is shown by the screens staying hidden.
    ASSERT_TRUE(tap::On("Play", 2));
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/shop BTN", 2));
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/market BTN", 2));
    EXPECT_FALSE(Shown("Canvas/Windows over/LoadingPanel")) << "Play did not start a match";
    EXPECT_FALSE(Shown("ShopUI"));
    EXPECT_FALSE(Shown("MarketUI"));
    game.client->SetLatency(0.0);
    // The leaderboard has to appear after all, which shows that the swallowed touches did not
    // disturb the load; the wait allows it up to 30 s.
    EXPECT_TRUE(Engine::RunUntil([&] { return Shown("LiderbordUI"); }, 30.0f));
    EXPECT_EQ(game.Scene(), scene);
}

// Play before a mode is chosen puts up the entry's refusal; while it is read, the menu's header and bottom row
// take no touch, as they take none during matchmaking.
TEST_F(MenuScenario, TheBattleEntrysPanelTakesEveryTouch) {
    ASSERT_TRUE(tap::On("Play", 2));
    ASSERT_TRUE(Shown("Canvas/Windows over/LoadingPanel")) << "no refusal for Play without a mode";
    for (const char *below : {"GeneralUI/menu buttons/shop BTN", "GeneralUI/menu buttons/profile BTN"})
        ASSERT_TRUE(tap::On(below, 2)) << below;
    EXPECT_FALSE(Shown("ShopUI"));
    EXPECT_FALSE(Shown("ProfilUI"));
    EXPECT_TRUE(Shown("GeneralUI"));
    // Nothing is tapped here: the panel has to go away by itself within 6 s.
    EXPECT_TRUE(Engine::RunUntil([&] { return !Shown("Canvas/Windows over/LoadingPanel"); }, 6.0f));
    // The same path that had no effect under the panel now opens the shop, so it was the panel
    // that held the touch back and not a wrong path.
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/shop BTN", 2));
    EXPECT_TRUE(Shown("ShopUI")) << "the menu takes touches again once the panel is gone";
}

TEST_F(MenuScenario, EveryScreenOfTheMainMenuIsLeftByTouch) {
    // The button to tap on the main screen, the screen it must bring up, and the button that leads
    // back. Pens and tanks share EditUI and its footer button.
    struct Case {
        const char *open, *screen, *back;
    } cases[] = {
        {"GeneralUI/menu buttons/market BTN", "MarketUI", "MarketUI/bg/back BTN"},
        {"GeneralUI/menu buttons/pens BTN", "EditUI", "EditUI/backFooterBtn"},
        {"GeneralUI/menu buttons/tanks BTN", "EditUI", "EditUI/backFooterBtn"},
        {"GeneralUI/menu buttons/clans BTN", "ClanUI", "ClanUI/btn back"},
        {"GeneralUI/menu buttons/profile BTN", "ProfilUI", "ProfilUI/btn back"},
        {"GeneralUI/menu buttons/leaders BTN", "LiderbordUI", "LiderbordUI/btn back"},
    };
    // The first-battle prompt is answered first, as a new player does.
    ASSERT_TRUE(tap::On("Windows over/start battle prompt/start battle", 10));
    // Each round starts from the main screen the previous one returned to. The taps are therefore
    // ASSERTs: after a failed one the remaining rounds would start from the wrong screen.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(tap::On(c.open, 40));
        EXPECT_TRUE(Shown(c.screen));
        EXPECT_FALSE(Shown("GeneralUI"));
        ASSERT_TRUE(tap::On(c.back, 40));
        EXPECT_TRUE(Shown("GeneralUI"));
        EXPECT_FALSE(Shown(c.screen));
    }
}

// The profile's avatar list lies whole on the screen: its last entry, the one every level may take, is tapped
// and becomes the avatar.
TEST_F(MenuScenario, EveryAvatarOfTheProfilesListIsOnScreenAndTheLastIsTaken) {
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/profile BTN", 10));
    ASSERT_TRUE(tap::On("ProfilUI/avatar", 5));
    Transform *content = tap::Find("ProfilUI/avatar/Dropdown List/Viewport/Content")->transform();
    // Fatal, because the index 11 used below is the last entry only while there are exactly
    // twelve.
    ASSERT_EQ(content->childCount(), 12);
    Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    for (int i = 0; i < content->childCount(); ++i) {
        Rect entry = RectTransform::Of(content->GetChild(i)->gameObject())->ScreenRect();
        // Only the top and bottom edges are compared, and an entry that just touches the screen's
        // edge passes.
        EXPECT_GE(entry.yMin(), screen.yMin()) << content->GetChild(i)->gameObject()->name;
        EXPECT_LE(entry.yMax(), screen.yMax()) << content->GetChild(i)->gameObject()->name;
    }
    ASSERT_TRUE(tap::On(content->GetChild(11)->gameObject(), 5));
    Dropdown *avatars = tap::Find("ProfilUI/avatar")->GetComponent<Dropdown>();
    // The value is the entry's index in the list, so the twelfth entry gives 11.
    EXPECT_EQ(avatars->value(), 11);
    EXPECT_FALSE(avatars->isExpanded());
}

TEST_F(MenuScenario, TheMarketsOfferOpensAndCloses) {
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/market BTN", 10));
    ASSERT_TRUE(tap::On("MarketUI/MarketGrid/offer 0"));
    EXPECT_TRUE(Shown("MarketUI/VerificationUI_market"));
    ASSERT_TRUE(tap::On("MarketUI/VerificationUI_market/close BTN"));
    EXPECT_FALSE(Shown("MarketUI/VerificationUI_market"));
    ASSERT_TRUE(tap::On("MarketUI/MarketGrid/chose btn"));
    EXPECT_TRUE(Shown("MarketUI/ChoseItem"));
    // The same back button serves both steps: from the chooser it returns to the offers, and only
    // the next press leaves the market.
    ASSERT_TRUE(tap::On("MarketUI/bg/back BTN"));
    EXPECT_TRUE(Shown("MarketUI/MarketGrid")) << "back from the choice to the offers";
    ASSERT_TRUE(tap::On("MarketUI/bg/back BTN"));
    EXPECT_TRUE(Shown("GeneralUI"));
}

TEST_F(MenuScenario, PenOneUnlocksByVideoOnlyOnceAVideoIsLoaded) {
    ASSERT_TRUE(tap::On("Windows over/start battle prompt/start battle", 10));
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/pens BTN", 40));
    PencilAndTankEdit *pens = general->PencilAndTankEditClass.get();
    ASSERT_NE(pens, nullptr);
    ASSERT_TRUE(tap::On("EditUI/EditPencilUI/carousel/arrow next", 60));
    // One step of the carousel must land on pen 1, since the unlock button follows the video only
    // while that pen is displayed.
    ASSERT_EQ(pens->currentDisplayItem, 1);
    Button *offer = pens->buyButton->GetComponent<Button>();
    EXPECT_FALSE(offer->interactable) << "no video is loaded";
    // The tap reaches the button, but a button that is not interactable ignores it, so no
    // verification window may open.
    ASSERT_TRUE(tap::On("EditUI/EditPencilUI/buy BTN", 10));
    EXPECT_FALSE(Shown("Windows over/verification pen buy")) << "the press did nothing";

    // The ads are started only now, so the first half of the test runs with no video at all. The
    // second that follows gives the cached video time to load and enable the button.
    AdsManager *ads = StartVideoAds();
    ads->CacheRewardedVideo();
    Engine::RunFor(1.0f);
    EXPECT_TRUE(offer->interactable) << "a loaded video enables the offer";
    ASSERT_TRUE(tap::On("EditUI/EditPencilUI/buy BTN", 10));
    // Gives the video and the answer that follows it time to finish before the outcome is looked
    // for.
    Engine::RunFor(5.0f);
    Engine::RunFrames(30);
    EXPECT_TRUE(Shown("Windows over/verification pen buy/notification APPLY")) << "the outcome is told";
    ExpectCountersShowTheServer();
}
} // namespace
