/*
 * Checks what the upgrade screen works out and draws: prices, durations, countdown text, node
 * states and the lines between done nodes. The tree has four rows of three branches, and a node's
 * index is row * 3 + branch - 1, running from 0 to 11, with 99 for no node. Many tests set the
 * GunUpgrade statics or the screen's timeOpen and result_time_up directly to reach one rule at a
 * time; the others load a gun from its slot and read all twelve nodes through Looks().
 */
#include <gtest/gtest.h>

#include "UpgradeTestSupport.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Animator.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
using UpgradeScreen = UpgradeFixture;

TEST_F(UpgradeScreen, PriceTablesComeFromTheTitleDataOfEachKind) {
    ASSERT_NE(facade, nullptr);
    // PriceUpgrade is indexed by gun kind, here 1 for BulletGun, and each table holds one entry
    // per row.
    const PriceUpgradeGun &bullet = facade->GroupPriceUpgradeClass.PriceUpgrade[1];
    EXPECT_EQ(bullet.paperPrice, (std::array<int, 4>{200, 600, 1600, 4000}));
    EXPECT_EQ(bullet.gluePrice, (std::array<int, 4>{40, 120, 300, 800}));
    EXPECT_EQ(bullet.goldPrice, (std::array<int, 4>{0, 0, 0, 20}));
    EXPECT_EQ(bullet.timePrice, (std::array<int, 4>{600, 1800, 3600, 7200}));
    EXPECT_EQ(facade->GroupPriceUpgradeClass.PriceUpgrade[5].timePrice[3], 21600);
    // The drawings are the scene's.
    EXPECT_EQ(bullet.draftPrice, (std::array<int, 4>{1, 2, 3, 5}));
}

TEST_F(UpgradeScreen, AShortConfigurationListFillsWhatItHasAndTheOtherKindsStillLoad) {
    GameCloudPreference *config = GameCloudPreference::instance;
    config->upgradePricePaperGun_Paper = {7, 8};
    config->upgradeTimerRocketGun = {11, 12, 13, 14, 15};
    // Known values are put in first, so the entries a short list does not reach can be recognised:
    // two entries over {1, 2, 3, 4} give {7, 8, 3, 4}.
    facade->GroupPriceUpgradeClass.PriceUpgrade[0].paperPrice = {1, 2, 3, 4};
    // Set up before the load so that it catches the error logged during it.
    LogCapture log;
    facade->LoadPriceUpgrade();
    EXPECT_EQ(facade->GroupPriceUpgradeClass.PriceUpgrade[0].paperPrice, (std::array<int, 4>{7, 8, 3, 4}));
    // A list that is too long is cut at four rows. Kind 5 is the last, so its new values also show
    // that the load went on after kind 0's error.
    EXPECT_EQ(facade->GroupPriceUpgradeClass.PriceUpgrade[5].timePrice, (std::array<int, 4>{11, 12, 13, 14}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "gun kind 0 has 2 entries"));
}

TEST_F(UpgradeScreen, DurationIsTheNextRowsOfTheGunInTheSlot) {
    PriceUpgradeGun &laser = facade->GroupPriceUpgradeClass.PriceUpgrade[2];
    laser.timePrice = {100, 200, 300, 400};
    // Slot 4 is filled by hand: the duration depends only on the kind's table and the slot's four
    // row values, so no gun has to be loaded.
    StaticVariables::nameItemBasaGun[4] = "LaserGun";
    struct Case {
        int t1, t2, b1, b2, expected;
    } cases[] = {{0, 0, 0, 0, 100}, {2, 0, 0, 0, 200}, {1, 3, 0, 0, 300},
                 {3, 1, 2, 0, 400}, {1, 1, 1, 1, 100}, {0, 2, 0, 0, 100}};
    for (const Case &c : cases) {
        StaticVariables::upTower1[4] = c.t1;
        StaticVariables::upTower2[4] = c.t2;
        StaticVariables::upBullet1[4] = c.b1;
        StaticVariables::upBullet2[4] = c.b2;
        EXPECT_EQ(facade->LoadDataUpgradeClass.countTime(4), c.expected) << c.t1 << c.t2 << c.b1 << c.b2;
    }
    LogCapture log;
    // A slot outside the inventory gives 0 and a logged error instead of an index past the arrays.
    EXPECT_EQ(facade->LoadDataUpgradeClass.countTime(9), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no inventory slot 9"));
}

TEST_F(UpgradeScreen, NodePopupShowsTheSelectedRowsPricesAndTheDurationInWholeMinutes) {
    // Row 1 gets values unlike its neighbours, so a price taken from the wrong row would show. Its
    // two zeros test that a free currency is hidden.
    PriceUpgradeGun &laser = facade->GroupPriceUpgradeClass.PriceUpgrade[2];
    laser.paperPrice = {1, 900, 3, 4};
    laser.gluePrice = {1, 0, 3, 4};
    laser.draftPrice = {1, 2, 3, 4};
    laser.goldPrice = {1, 0, 3, 4};
    GunUpgrade::nameBasa = "LaserGun";
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    data.timeOpen = 90;
    Node(1, 2)->SelectedItem();
    EXPECT_EQ(GunUpgrade::nameUpgrade, "towerUpgrade2");
    EXPECT_EQ(GunUpgrade::countUpgrade, 2);
    // Row 1, branch 2 gives 1 * 3 + 2 - 1 = 4.
    EXPECT_EQ(GunUpgrade::indexItem, 4);
    // 90 s are shown as 1: whole minutes, rounded down.
    EXPECT_EQ(data.timeTextPoupap->text, "1");
    // The price fields are in the order paper, glue, drawings, gold. The number is a Text on the
    // field's first child, and a field with a price of 0 is switched off as a whole.
    auto shown = [&](int k) { return data.uiPriceText[static_cast<size_t>(k)]->activeSelf(); };
    auto count = [&](int k) {
        return data.uiPriceText[static_cast<size_t>(k)]
            ->transform()
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    };
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(count(0), "900");
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(count(2), "2");
    EXPECT_FALSE(shown(3));
    // Past the tree only the duration changes.
    data.timeOpen = 600;
    // Index 12 is one past the last node, so there is no row to take prices from and the fields
    // keep what row 1 left in them.
    data.TextPrice(12);
    EXPECT_EQ(data.timeTextPoupap->text, "10");
    EXPECT_FALSE(shown(1));
}

TEST_F(UpgradeScreen, SelectingANodeShowsItsDescription) {
    GameObject *words = GameObject::Create("Words");
    words->AddComponent<LocalizationManager>();
    // The manager has to finish its own start before a language is asked for, and LoadData then
    // gets a second wait, because the texts are needed as soon as the node is selected.
    ASSERT_TRUE(Engine::RunUntil([] { return LocalizationManager::instance && LocalizationManager::instance->isReady; },
                                 10.0f));
    LocalizationManager::instance->LoadData("EN");
    ASSERT_TRUE(Engine::RunUntil([] { return LocalizationManager::instance->isReady; }, 10.0f));
    // Row 2, branch 2 is index 7, the number in both the animator state and the text key.
    Node(2, 2)->SelectedItem();
    Animator *description = facade->LoadDataUpgradeClass.signatureItemText.get();
    EXPECT_EQ(description->GetCurrentAnimatorStateInfo(0).name, "mov7");
    EXPECT_EQ(description->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text,
              LocalizationManager::instance->GetLocalizedValue("title_info_upgrade_movies7"));
    // Comparing the label with the lookup alone would also pass if both held the same wrong text,
    // so the words themselves are checked too.
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("title_info_upgrade_movies7"),
              "Shots push the target away");
}

TEST_F(UpgradeScreen, RunningNodeIndex) {
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    struct Case {
        const char *row;
        int branch, expected;
    } cases[] = {{"none", 2, 99},          {"", 1, 99},
                 {"towerUpgrade1", 1, 0},  {"towerUpgrade2", 2, 4},
                 {"bulletUpgrade1", 3, 8}, {"bulletUpgrade2", 1, 9},
                 {"bulletUpgrade2", 0, 99}};
    for (const Case &c : cases) {
        GunUpgrade::resultItemNameUp = c.row;
        GunUpgrade::valueItemUp = c.branch;
        EXPECT_EQ(data.IndexItem(), c.expected) << c.row << " " << c.branch;
    }
}

TEST_F(UpgradeScreen, TimeSpans) {
    struct Case {
        long long seconds;
        const char *text;
    } cases[] = {{0, "00:00:00"},     {59, "00:00:59"},      {3661, "01:01:01"},
                 {86399, "23:59:59"}, {90061, "1.01:01:01"}, {-5, "-00:00:05"}};
    for (const Case &c : cases)
        EXPECT_EQ(LoadDataUpgrade::TimeSpanText(c.seconds), c.text);
}

TEST_F(UpgradeScreen, FreshGunOffersRowZeroAndLocksTheRest) {
    LoadGun(0);
    EXPECT_EQ(Looks(), "111 000 000 000");
    EXPECT_EQ(facade->LoadDataUpgradeClass.IndexItem(), 99);
    EXPECT_TRUE(UpgradeButtonsInteractable());
    EXPECT_FALSE(Node(0, 1)->spiner->activeSelf());
    EXPECT_EQ(facade->LoadDataUpgradeClass.nameGun->text, "Paper");
    // With nothing done yet, the duration is that of row 0.
    EXPECT_EQ(facade->LoadDataUpgradeClass.timeOpen, 300);
    EXPECT_FALSE(Armed());
}

TEST_F(UpgradeScreen, DoneBranchShowsItsLineTheNextRowOpens) {
    Grant({{"itemId", "LaserGun"}, {"t1", "2"}});
    LoadGun(1);
    // Branch 2 of row 0 is done and its two siblings turn plain, since a row takes one branch. Row
    // 1 is then open and rows 2 and 3 stay locked.
    EXPECT_EQ(Looks(), "434 111 000 000");
    EXPECT_TRUE(Node(0, 2)->line->gameObject()->activeSelf());
    EXPECT_FALSE(Node(1, 1)->line->gameObject()->activeSelf());
    // The header shows the laser's drawings.
    EXPECT_EQ(facade->LoadDataUpgradeClass.draftImg->sprite, facade->LoadDataUpgradeClass.draftIcon[3]);
    EXPECT_EQ(facade->LoadDataUpgradeClass.timeOpen, 2700);
}

TEST_F(UpgradeScreen, SlotReloadInTheTutorialsUpgradeStepClearsTheScreen) {
    LoadGun(0);
    // First the earlier step's flag alone, as a control: the same reload must leave the loaded gun
    // on screen, so the clearing below comes from TUTORIAL_STEP_1.
    SaveManager::globals.TUTORIAL_STEP_0 = true;
    SaveManager::globals.TUTORIAL_STEP_1 = false;
    ReloadSlots();
    EXPECT_EQ(Looks(), "111 000 000 000");
    SaveManager::globals.TUTORIAL_STEP_1 = true;
    ReloadSlots();
    EXPECT_EQ(Looks(), "444 444 444 444");
    EXPECT_EQ(facade->LoadDataUpgradeClass.nameGun->text, "");
}

TEST_F(UpgradeScreen, LineToTheDoneNodeAbove) {
    struct Case {
        int column, above;
        bool piece0, piece1;
        int sized;
        float width;
    } cases[] = {{0, 0, true, true, 0, 10},   {0, 1, true, true, 0, 310}, {0, 2, true, true, 0, 610},
                 {1, 0, true, false, 0, 310}, {1, 1, true, true, 0, 10},  {1, 2, false, true, 1, 310},
                 {2, 0, true, true, 0, 610},  {2, 1, true, true, 0, 310}, {2, 2, true, true, 0, 10}};
    for (const Case &c : cases) {
        // The nodes are shared by all cases. Without the clearing, a node marked done in an
        // earlier case would still count as the one above.
        facade->ClarItem();
        upgrade_gun_item *node = Node(2, c.column + 1);
        for (int piece = 0; piece < 2; ++piece) {
            GameObject *go = node->line->transform()->GetChild(piece)->gameObject();
            // Both pieces start switched on at size 1 by 1, so a hidden piece or a new size can
            // only come from RenderingLine.
            go->SetActive(true);
            RectTransform::Of(go)->SetSizeDelta({1, 1});
        }
        upgrade_gun_item *above = Node(1, c.above + 1);
        // Both flags together mean done, which is look 3. The node above needs them too, since the
        // line is drawn to the done node of the row before.
        above->state_study = above->state_item = true;
        node->state_study = node->state_item = true;
        node->RenderingLine();
        EXPECT_EQ(Look(node), 3);
        EXPECT_TRUE(node->line->gameObject()->activeSelf());
        GameObject *piece0 = node->line->transform()->GetChild(0)->gameObject();
        GameObject *piece1 = node->line->transform()->GetChild(1)->gameObject();
        EXPECT_EQ(piece0->activeSelf(), c.piece0) << c.column << " below " << c.above;
        EXPECT_EQ(piece1->activeSelf(), c.piece1) << c.column << " below " << c.above;
        Vector2 size = RectTransform::Of(c.sized ? piece1 : piece0)->sizeDelta();
        EXPECT_EQ(size.x, c.width) << c.column << " below " << c.above;
        EXPECT_EQ(size.y, 10.0f);
    }
}

TEST_F(UpgradeScreen, ClearingLeavesEveryNodePlainWithoutFlags) {
    // Two rows are done, so the clearing has done nodes, lines and an open row to undo, not just a
    // blank tree.
    Grant({{"itemId", "LaserGun"}, {"t1", "2"}, {"t2", "1"}});
    LoadGun(1);
    facade->ClarItem();
    EXPECT_EQ(Looks(), "444 444 444 444");
    for (int row = 0; row < 4; ++row)
        for (int branch = 1; branch <= 3; ++branch) {
            upgrade_gun_item *node = Node(row, branch);
            EXPECT_FALSE(node->line->gameObject()->activeSelf());
            EXPECT_FALSE(node->state_study || node->state_item || node->time || node->itemChek);
        }
    EXPECT_EQ(facade->LoadDataUpgradeClass.nameGun->text, "");
    EXPECT_FALSE(facade->LoadDataUpgradeClass.sensor_visible_now_windowUpgrade);
}

TEST_F(UpgradeScreen, RowRuleLeavesNodesSharingOnlyTheRowOrOnlyTheBranch) {
    // Row 2, branch 2 is running. StateItem compares the node it is given with this one by row and
    // by branch.
    GunUpgrade::resultItemNameUp = "bulletUpgrade1";
    GunUpgrade::valueItemUp = 2;
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    data.timeOpen = 100;
    data.result_time_up = 10;
    // The flags start out set, so a reset shows as a change and an untouched node keeps them.
    for (upgrade_gun_item *node : {Node(2, 1), Node(2, 3), Node(3, 2), Node(3, 1)})
        node->state_study = node->state_item = node->itemChek = true;
    data.StateItem(2, 0);
    data.StateItem(3, 0);
    // Same row, another branch; another row, the same branch: untouched.
    for (upgrade_gun_item *node : {Node(2, 1), Node(2, 3), Node(3, 2)})
        EXPECT_TRUE(node->state_study && node->state_item) << node->index_item;
    // Another row and another branch: reset, its neighbours unchecked.
    EXPECT_FALSE(Node(3, 1)->state_study || Node(3, 1)->state_item);
    EXPECT_FALSE(Node(3, 2)->itemChek);
    // The running node counts down.
    EXPECT_TRUE(Node(2, 2)->state_study && Node(2, 2)->time && !Node(2, 2)->state_item);
    // timeOpen 100 less the 10 s elapsed leaves 90 s.
    EXPECT_EQ(Node(2, 2)->timeText->text, "00:01:30");
    data.StopLockTime();
}

TEST_F(UpgradeScreen, SpeedUpPrice) {
    LoadDataUpgrade &data = facade->LoadDataUpgradeClass;
    // The price is set by the time left, timeOpen - result_time_up, so the cases below reach it by
    // moving the elapsed time.
    data.timeOpen = 5000;
    struct Case {
        int remaining, price;
    } cases[] = {{1, 1}, {600, 1}, {601, 2}, {1199, 2}, {1200, 3}, {1800, 4}, {-30, 1}};
    for (const Case &c : cases) {
        data.result_time_up = data.timeOpen - c.remaining;
        EXPECT_EQ(facade->goldPrice(), c.price) << c.remaining;
    }
    data.result_time_up = data.timeOpen - 1200;
    // Opening the popup stores the price in priceSpeedTime. For 1200 s that is 3, the amount the
    // server charges for the same time left.
    facade->OpenPoupapUpgradeTimeGun();
    EXPECT_EQ(facade->priceSpeedTime, 3);
}
} // namespace
