/*
 * Drives the clan screen through its own buttons and checks which panels, sections and shared
 * buttons are switched on afterwards. The war rows share one offer button and one cancel button,
 * which the clan menu holds and the row pressed last places beside itself. A row's b_transform
 * flag says that a fight is set: pressing the shared buttons changes it, and it decides whether an
 * enemy row opens the player card and where the row's sliding part is heading. The sliding part is
 * tested by calling FixedUpdate directly, one step at a time.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/ClanMenu.h"
#include "game/menus/social/Itam_clan_wars_payer.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace {
struct ClanScreens : SocialFixture {
    ClanScreens() {
        FindObjectOfType<GeneralMenu>()->SwitchUI(6);
        clan = Part("ClanUI")->GetComponent<ClanMenu>();
        EXPECT_NE(clan, nullptr);
    }
    Itam_clan_wars_payer *WarRow(int i) {
        return Part("ClanUI/create clan/clan_wars/war row " + std::to_string(i))->GetComponent<Itam_clan_wars_payer>();
    }
    // The war rows sit inside the create panel, so that panel has to be opened before its tab can
    // be pressed.
    void OpenClanWars() {
        Press("ClanUI/general info/btn create");
        Press("ClanUI/create clan/tab clan_wars");
    }
    // Compares anchored offsets, not screen positions, so equal values mean that a button was
    // given the row's own y.
    float RowY(Itam_clan_wars_payer *row) { return RectTransform::Of(row->gameObject())->anchoredPosition().y; }
    float ButtonY(const Ref<GameObject> &button) { return RectTransform::Of(button.get())->anchoredPosition().y; }

    ClanMenu *clan = nullptr;
};

TEST_F(ClanScreens, BackReturnsToTheStartPanelThenClosesTheScreen) {
    // Each panel takes one back press to return to the start panel; only the further press after
    // the loop, made from the start panel, closes the whole screen.
    for (const char *panel : {"btn join", "btn create"}) {
        Press(std::string("ClanUI/general info/") + panel);
        EXPECT_FALSE(clan->generalInfo->activeSelf()) << panel;
        Press("ClanUI/btn back");
        EXPECT_TRUE(clan->generalInfo->activeSelf()) << panel;
        EXPECT_FALSE(clan->JoinClan->activeSelf());
        EXPECT_FALSE(clan->CreateClan->activeSelf());
        EXPECT_TRUE(Part("ClanUI")->activeSelf());
    }
    Press("ClanUI/btn back");
    EXPECT_FALSE(Part("ClanUI")->activeSelf());
    EXPECT_TRUE(Part("GeneralUI")->activeSelf());
}

TEST_F(ClanScreens, ASectionIndexShowsExactlyThatSection) {
    Press("ClanUI/general info/btn create");
    // The position in this array is the index that SwitchSection takes. For 3 and -1 no position
    // matches, so all three sections must be off.
    const Ref<GameObject> *sections[] = {&clan->chatUI, &clan->mein_clanUI, &clan->clan_warsUI};
    for (int index : {0, 1, 2, 3, -1}) {
        clan->SwitchSection(index);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((*sections[i])->activeSelf(), i == index) << "index " << index << ", section " << i;
    }
}

TEST_F(ClanScreens, JoiningAsksForConfirmation) {
    Press("ClanUI/general info/btn join");
    Press("ClanUI/join clan/clan 2/btn join");
    EXPECT_TRUE(clan->verification_join_clan->activeSelf());
    Press("ClanUI/verification join clan/btn back");
    EXPECT_FALSE(clan->verification_join_clan->activeSelf());
}

TEST_F(ClanScreens, AFightIsOfferedSetAndCancelledBesideTheRowPressed) {
    OpenClanWars();
    // Two rows are needed to show that the shared button moves and that it acts for one row only.
    Itam_clan_wars_payer *first = WarRow(0), *second = WarRow(1);
    first->SelectMain();
    ASSERT_TRUE(clan->clan_wars_on->activeSelf());
    EXPECT_EQ(ButtonY(clan->clan_wars_on), RowY(first));
    second->SelectMain();
    EXPECT_EQ(ButtonY(clan->clan_wars_on), RowY(second));

    // Captures from before the first press, so the lines of both the offer and its cancelling are
    // found in it.
    LogCapture log;
    clan->clan_wars_on->GetComponent<Button>()->Press();
    EXPECT_TRUE(log.Contains("выдвинуться"));
    EXPECT_FALSE(clan->clan_wars_on->activeSelf());
    EXPECT_TRUE(clan->clan_wars_off->activeSelf());
    EXPECT_EQ(ButtonY(clan->clan_wars_off), RowY(second));
    EXPECT_TRUE(second->b_transform);
    EXPECT_FALSE(first->b_transform) << "the shared button acts for the row that placed it last";

    // The fight belongs to the second row, yet it blocks an offer from the first one too.
    first->SelectMain();
    EXPECT_FALSE(clan->clan_wars_on->activeSelf()) << "no new offer while a fight is set";

    clan->clan_wars_off->GetComponent<Button>()->Press();
    EXPECT_TRUE(log.Contains("отменить"));
    EXPECT_FALSE(clan->clan_wars_off->activeSelf());
    EXPECT_FALSE(second->b_transform);
}

TEST_F(ClanScreens, AnEnemyRowOpensTheCardOnlyOnceTheFightIsSet) {
    OpenClanWars();
    WindowsOverMenu *over = FindObjectOfType<WindowsOverMenu>();
    Itam_clan_wars_payer *enemy = WarRow(4);
    ASSERT_TRUE(enemy->isEnemy);
    enemy->SelectMain();
    EXPECT_FALSE(over->player_info->activeSelf());
    // Sets the flag by hand in place of an offer, so the same row can be tried before and after.
    enemy->b_transform = true;
    // Switched on first, so that finding it off below proves that opening an enemy's card hides
    // the ordinary back button and puts the clan war one in its place.
    over->btn_back_player_info->SetActive(true);
    enemy->SelectMain();
    EXPECT_TRUE(over->player_info->activeSelf());
    EXPECT_FALSE(over->btn_back_player_info->activeSelf());
    EXPECT_TRUE(over->btn_enemy_clan_wars->activeSelf());
    over->btn_enemy_clan_wars->GetComponent<Button>()->Press();
    EXPECT_FALSE(over->player_info->activeSelf());
    EXPECT_FALSE(over->btn_enemy_clan_wars->activeSelf());
}

TEST_F(ClanScreens, TheSlidingPartMovesTowardsItsSideTarget) {
    struct Case {
        bool isMain, isEnemy, state;
        Vector2 target;
    };
    // With the flag set, a main row heads for x 100 and an enemy row for 0; without it they swap.
    // A row marked as both follows the enemy rule, and a row of neither side keeps the zero target
    // it was created with, y included.
    const Case cases[] = {{true, false, true, {100, 50}},  {true, false, false, {0, 50}}, {false, true, true, {0, 50}},
                          {false, true, false, {100, 50}}, {true, true, true, {0, 50}},   {false, false, true, {0, 0}}};
    for (const Case &c : cases) {
        // A new row for each case, so no target is carried over from the case before.
        GameObject *row = RectTransform::Create("row", Part("ClanUI")->transform())->gameObject();
        RectTransform *part = RectTransform::Create("retractable", row->transform());
        part->SetSizeDelta({40, 20});
        auto *player = row->AddComponent<Itam_clan_wars_payer>();
        player->isMain = c.isMain;
        player->isEnemy = c.isEnemy;
        player->b_transform = c.state;
        player->retractable = part;
        // 25 * 0.02 = 0.5, so the first case goes from 40 x 20 to 70 x 35 on its way to 100 x 50.
        player->speed = 25.0f; // half way per 0.02 s step
        player->FixedUpdate();
        Vector2 half{(40 + c.target.x) / 2, (20 + c.target.y) / 2};
        EXPECT_FLOAT_EQ(part->sizeDelta().x, half.x) << c.isMain << c.isEnemy << c.state;
        EXPECT_FLOAT_EQ(part->sizeDelta().y, half.y) << c.isMain << c.isEnemy << c.state;
        // 80 * 0.02 = 1.6 has to be held at 1. Unclamped, the first case would overshoot from 70
        // to 118 instead of stopping at 100.
        player->speed = 80.0f; // past one step: there at once
        player->FixedUpdate();
        EXPECT_FLOAT_EQ(part->sizeDelta().x, c.target.x);
        EXPECT_FLOAT_EQ(part->sizeDelta().y, c.target.y);
    }
}

TEST_F(ClanScreens, ARowOfNeitherSideKeepsItsLastTarget) {
    Itam_clan_wars_payer *row = WarRow(0);
    row->b_transform = true;
    row->FixedUpdate();
    EXPECT_EQ(row->targerPos.x, 100.0f);
    // Were the main rule still applied, the cleared flag would send the target back to 0; 100
    // shows that it was left alone.
    row->isMain = false;
    row->b_transform = false;
    row->FixedUpdate();
    EXPECT_EQ(row->targerPos.x, 100.0f);
}
} // namespace
