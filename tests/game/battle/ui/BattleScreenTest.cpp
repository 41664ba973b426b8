#include <gtest/gtest.h>

#include "../../../support/Tap.h"
#include "BattleHarness.h"
#include "analytics/AnalyticsRecorder.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/GameMessages.h"
#include "game/battle/flow/PlayerList.h"
#include "game/battle/flow/TimerUi.h"
#include "game/battle/flow/UIControllBattle.h"
#include "game/foundation/AssetManager.h"
#include "game/scenes/FoundationScenes.h"
#include "game/services/AnalyticsManager.h"
#include "relay/Relay.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace {
// The registry's flags and avatars, as the boot and the menu give them.
void Pictures() {
    AssetManager::instance->regionSprites = RegionSprites();
    AssetManager::instance->avatarSprites = AvatarSprites();
}

int Events(const std::string &name) {
    int n = 0;
    for (const RecordedEvent &e : AnalyticsRecorder::EventsNamed(name))
        n += e.sink == "engine";
    return n;
}

int ShownIcon(const UIControllBattle &screen) {
    int shown = -1;
    for (size_t i = 0; i < screen.arrayGameoverResult.size(); ++i)
        if (screen.arrayGameoverResult[i]->activeSelf())
            shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
}

class BattleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsRecorder::Clear();
        GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
        Engine::RunFrames(1);
    }
    void TearDown() override { AnalyticsRecorder::Clear(); }
    BattleHarness h;
};
} // namespace

// A 1x1 against a bot from the map's opening to the result panel: the timer line through its phases,
// the rounds left, the aim slider, the banner, the roster, then the icon, the one-time and battle events.
TEST_F(BattleScreenTest, FollowsTheBattleFromTheWaitToTheResult) {
    Pictures();
    h.EnterBattle("1x1", "map_1x1_field", 2);
    Engine::RunFrames(1);
    GameManager *gm = GameManager::instance;
    TimerUi *timer = FindObjectOfType<TimerUi>();
    UIControllBattle *screen = FindObjectOfType<UIControllBattle>();
    ASSERT_TRUE(gm && timer && screen);
    EXPECT_EQ(Events("First1x1"), 1);
    ASSERT_TRUE(screen->uiMode[0]->activeSelf()) << "the 1x1 mode panel";
    EXPECT_FALSE(screen->uiMode[1]->activeSelf());

    Engine::RunFrames(2);
    EXPECT_EQ(timer->text->text, "timeUI_waitingPlayers 6");
    EXPECT_EQ(timer->turnsText->text, "17");
    h.RunFor(1.6f);
    EXPECT_EQ(timer->text->text, "timeUI_waitingPlayers 4");

    ASSERT_TRUE(h.RunUntil([&] { return gm->isGamePreStarted; }, 10));
    Engine::RunFrames(1);
    EXPECT_EQ(timer->text->text, "timeUI_getReady");
    // The roster: the player (with its region) on its own side, the bot on the other.
    h.RunFor(0.5f);
    PlayerList *roster = FindObjectOfType<PlayerList>();
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->myTeamCount, 1);
    EXPECT_EQ(roster->enemyTeamCount, 1);
    Text *botName = roster->enemies[0]->transform()->Find("name Text")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(botName->text, gm->botsList.at(0).nickName);

    // The window closes once its countdown has run out, half a second after its closing animation starts.
    ASSERT_TRUE(h.RunUntil([&] { return screen->onceClose; }, 10));
    EXPECT_TRUE(screen->TimerWndow->activeSelf());
    h.RunFor(0.6f);
    EXPECT_FALSE(screen->TimerWndow->activeSelf());

    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameStarted && gm->turn == 0; }, 30));
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(timer->timerSlider->maxValue, 6.0f);
    EXPECT_NEAR(timer->timerSlider->value(), gm->remainTimePerTurn, 0.05);
    GameMessages *banner = FindObjectOfType<GameMessages>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->gameMessage->text, "gameMessage_roundStarted");
    EXPECT_TRUE(banner->gameMessage->gameObject()->activeSelf());
    h.RunFor(2.6f);
    EXPECT_FALSE(banner->gameMessage->gameObject()->activeSelf());
    EXPECT_EQ(timer->timer, -1);

    // Neither side loses a tank: the rounds run out and the damage totals (both 0) give a loss.
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameOver; }, 200));
    EXPECT_FALSE(timer->gameOverInfo->activeSelf());
    h.RunFor(1.4f);
    EXPECT_FALSE(timer->gameOverInfo->activeSelf()) << "opens 1.5 s after the end";
    h.RunFor(0.2f);
    ASSERT_TRUE(timer->gameOverInfo->activeSelf());
    bool won = gm->winner == static_cast<Team>(Relay::Client().GetTeam(Relay::Client().LocalActor()));
    EXPECT_EQ(ShownIcon(*screen), won ? 1 : 2);
    EXPECT_EQ(Events(won ? "FirstWin" : "FirstLoss"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(won ? "ready_FirstWin" : "ready_FirstLoss", 0), 1);
    EXPECT_EQ(timer->titleText->text, "");
    for (const char *event :
         {"Battle_CountOfPlays", "Battle_CountOfKills", "Battle_CountOfDamage", "Battle_CountOfTurns"})
        EXPECT_EQ(Events(event), 1) << event;
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("Battle_CountOfTurns").at(0).parameters["count"], 17);
    // No damage: the count-up ends at once and keeps the scene's text, which tells the nought.
    h.RunFor(1.0f);
    EXPECT_TRUE(timer->triggerTimerDamage);
    EXPECT_EQ(timer->damageText->text, "timeUI_yourDamage\n<color=yellow>0</color> DMG");
    // The panel's button takes the player back to the menu.
    ASSERT_TRUE(tap::On("GameOverInfo/Exit"));
    EXPECT_TRUE(h.RunUntil([] { return SceneManager::ActiveSceneName() == "interface menu"; }, 3));
}

// The free-for-all roster as it shows: a slot appears once a participant fills it, and in each the name
// (a player without a nickname shows its 16-character device id) keeps to the room between the avatar and
// the flag, shrinking to fit, instead of running over the flag.
TEST_F(BattleScreenTest, TheRosterShowsFilledSlotsWithTheNameBetweenAvatarAndFlag) {
    Pictures();
    h.EnterBattle("dm", "map_dm_arena", 8);
    Engine::RunFrames(1);
    PlayerList *roster = FindObjectOfType<PlayerList>();
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->myTeam.size(), 8u);
    ASSERT_LT(roster->myTeamCount, 8) << "the bots come later";
    for (size_t i = roster->myTeamCount; i < roster->myTeam.size(); ++i)
        EXPECT_FALSE(roster->myTeam[i]->activeSelf()) << "the empty slot " << i << " stays hidden";

    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil([&] { return gm->botsList.size() == 7 && roster->myTeamCount == 8; }, 20));
    auto rectOf = [](GameObject *slot, const char *path) {
        return RectTransform::Of(slot->transform()->Find(path)->gameObject())->ScreenRect();
    };
    for (const Ref<GameObject> &slot : roster->myTeam) {
        ASSERT_TRUE(slot->activeInHierarchy());
        Rect name = rectOf(slot.get(), "name Text"), flag = rectOf(slot.get(), "flag"),
             avatar = rectOf(slot.get(), "bg");
        EXPECT_LE(name.xMax(), flag.xMin()) << slot->name;
        EXPECT_GE(name.xMin(), avatar.xMax()) << slot->name;
        Text *label = slot->transform()->Find("name Text")->gameObject()->GetComponent<Text>();
        EXPECT_TRUE(label->resizeTextForBestFit) << slot->name;
    }
}
