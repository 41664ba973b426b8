/*
 * Checks the windows that present rewards after a battle and after a level-up, together with what
 * the server finally pays. Some tests set fields and call methods directly to examine one step;
 * others go the whole way by taps. On that way a watched video opens the roulette, the server
 * draws a sector, the wheel stops on it, the multiplier raises the amounts held by the
 * PlayerStatusManager, and the take button has them paid. The window, the PlayerStatusManager and
 * the server's balances must therefore agree at the end.
 */
#include <cmath>

#include "../../../support/Tap.h"
#include "../VideoAds.h"
#include "ShopFixture.h"
#include "engine/Engine.h"
#include "game/account/PlayerStatusManager.h"
#include "game/armoury/RewardBattleMenu.h"
#include "game/armoury/RewardetMenu.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
const std::string Battle = "Windows over/reward battle";
const std::string LevelUp = "Windows over/reward level";

// The accessors look their object up on every call instead of keeping a pointer, because
// PlayBattleAndOpenMenu loads the menu scene again and an object found before that may be gone.
struct RewardScreens : ShopFixture {
    PlayerStatusManager *Chain() { return FindObjectOfType<PlayerStatusManager>(); }
    RewardBattleMenu *LevelWindow() { return Part(LevelUp)->GetComponent<RewardBattleMenu>(); }
    RewardetMenu *Roulette() { return Part(Battle)->GetComponent<RewardetMenu>(); }
    // The index of the one shown entry, -1 when none is, -2 when several are.
    static int ShownIndex(const std::vector<Ref<GameObject>> &entries) {
        // A second shown entry turns the index into -2, and further ones leave it there because it
        // is no longer -1.
        int shown = -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->activeSelf())
                shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
    // Stops the wheel at angle z in the next physics step.
    void StopAt(float z) {
        // These values imitate a spin that has run down: still marked as rotating, but with no
        // speed left. ApplyRewardBtn then settles the result within this call, so callers can
        // check the sector without running a frame.
        Roulette()->roulette_rect->SetZRotation(z);
        Roulette()->speed = 0.0f;
        Roulette()->time = 1.0f;
        Roulette()->sensor_rotate = true;
        Roulette()->ApplyRewardBtn();
    }
    Text *MultiplierLabel() { return Roulette()->basic_window_element[3]->GetComponent<Text>(); }
    // As a player gets there: a won battle (100 damage, 2 kills: paper 75, glue 20, one paper drawing), the
    // menu's reward window, the x4 offer tapped, the video watched to its end; the roulette is open and the
    // server has drawn its sector.
    void OpenRouletteByTaps() {
        PlayedBefore();
        PlayBattleAndOpenMenu("win", 100, 2);
        ASSERT_TRUE(Shown(Battle));
        // The video has to be loaded before the offer is tapped, hence the wait on IsLoaded.
        StartVideoAds()->CacheRewardedVideo();
        ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
        ASSERT_TRUE(tap::On(tap::Find(Battle + "/reward plain/x4 BTN")));
        // A negative drawnSector means that no draw has arrived. The limit has to cover both the
        // video and the server's answer.
        ASSERT_TRUE(Engine::RunUntil([&] { return Roulette()->drawnSector >= 0; }, 10.0f));
        ASSERT_EQ(ShownIndex(Roulette()->window_reward), 1);
    }
    // Reads the value straight from the server's store, so a test can compare it with what the
    // client holds. A key that is not stored gives an empty string.
    std::string ServerUserData(const std::string &key) {
        std::string value;
        game.service->Inspect([&](BackendStore &store) {
            auto data = store.UserData(store.FindAccountByDevice("device-A")->seq, {key}, false);
            value = data.count(key) ? data[key].value : "";
        });
        return value;
    }
    // A player who has started a battle from the menu before: its first-battle prompt is gone.
    static void PlayedBefore() { SaveManager::globals.START_GAME_BATTLE = true; }
    static bool InSector(float z, int sector) {
        // The remainder is the shortest signed distance around the circle: for a sector centred on
        // 0, an angle of 350 gives -10 and not 350. Six sectors share the circle, so each reaches
        // 30 degrees to either side; the bound itself counts as outside.
        float off = std::fabs(std::remainder(z - RewardetMenu::SectorAngle(sector), 360.0f));
        return off < 30.0f;
    }
};

TEST_F(RewardScreens, TheBattleWindowShowsOnlyTheNonZeroAmounts) {
    PlayerStatusManager *chain = Chain();
    // The amounts are set before the window is activated, because it is read right after
    // activation with no frame in between. The rows not set here must be hidden as well, so their
    // amounts have to start at zero.
    chain->paperReward = 0;
    chain->glueReward = 12;
    chain->b2Reward = 3;
    Part(Battle)->SetActive(true);
    const char *rows[] = {"paper", "gold", "glue", "b1", "b2", "b3", "b4", "b5", "b6"};
    for (const char *row : rows) {
        bool expected = std::string(row) == "glue" || std::string(row) == "b2";
        EXPECT_EQ(Shown(Battle + "/" + row), expected) << row;
    }
    EXPECT_EQ(TextOf(Part(Battle + "/glue")), "12");
    EXPECT_EQ(TextOf(Part(Battle + "/b2")), "3");
}

TEST_F(RewardScreens, TheLevelUpWindowListsWhatTheNewLevelUnlocks) {
    struct Case {
        int level;
        int entries;
        std::array<int, 4> pictures;
        std::array<const char *, 4> keys;
    };
    // Each row holds a level, its number of entries, and the picture index and text key of each
    // slot. Level 2 fills three slots with pictures 2, 13 and 7. A slot beyond the count stays
    // hidden and keeps its old text, yet its sprite is still expected to be picture 0.
    const Case cases[] = {
        {2, 3, {2, 13, 7, 0}, {"edit_tank_guns_drawing_2", "medimBasaTank_1", "pen2reward", ""}},
        {14, 1, {18, 0, 0, 0}, {"hardBasaTank_3", "", "", ""}},
        {9, 2, {9, 17, 0, 0}, {"pen4reward", "hardBasaTank_2", "", ""}},
        {1, 1, {0, 0, 0, 0}, {"teamBattle", "", "", ""}},
    };
    RewardUpgrade &unlocks = LevelWindow()->RewardUpgradeCS;
    for (const Case &c : cases) {
        // The same window serves every case, so all slots are wiped first; otherwise entries left
        // by the preceding level could satisfy the checks. The text "before" reveals whether a
        // slot was written at all.
        for (size_t i = 0; i < 4; ++i) {
            unlocks.prefabRewardUpgrade[i]->SetActive(false);
            unlocks.iconText[i]->text = "before";
            unlocks.rewardImg[i]->sprite = nullptr;
        }
        unlocks.titileNewUpgrade->SetActive(false);
        StaticVariables::Level = c.level;
        Part(LevelUp)->SetActive(true);
        for (size_t i = 0; i < 4; ++i) {
            bool listed = static_cast<int>(i) < c.entries;
            EXPECT_EQ(unlocks.prefabRewardUpgrade[i]->activeSelf(), listed) << c.level << " " << i;
            EXPECT_EQ(unlocks.rewardImg[i]->sprite, unlocks.iconUpgrade[static_cast<size_t>(c.pictures[i])]);
            EXPECT_EQ(unlocks.iconText[i]->text, *c.keys[i] ? ShopInfoPanel::Localized(c.keys[i]) : "before");
        }
        EXPECT_TRUE(unlocks.titileNewUpgrade->activeSelf());
        // Hiding the window makes the next SetActive(true) a real activation, which is what fills
        // the list.
        Part(LevelUp)->SetActive(false);
    }
}

TEST_F(RewardScreens, ALevelOutsideTheTableChangesNothing) {
    RewardUpgrade &unlocks = LevelWindow()->RewardUpgradeCS;
    // Level 14 still has an entry in the test above, so 15 is the first level past the table and 0
    // the first below it. Here even the sprites must remain null, unlike the unused slots of a
    // valid level.
    for (int level : {15, 0, -3}) {
        StaticVariables::Level = level;
        Part(LevelUp)->SetActive(true);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FALSE(unlocks.prefabRewardUpgrade[i]->activeSelf()) << level;
            EXPECT_EQ(unlocks.iconText[i]->text, "") << level;
            EXPECT_EQ(unlocks.rewardImg[i]->sprite, nullptr) << level;
        }
        EXPECT_FALSE(unlocks.titileNewUpgrade->activeSelf());
        Part(LevelUp)->SetActive(false);
    }
}

TEST_F(RewardScreens, TheLevelHeaderShowsTheNextLevel) {
    StaticVariables::Level = 2;
    Part(LevelUp)->SetActive(true);
    // The header is given one frame before it is read. It shows Level plus one, so 2 becomes 3.
    Engine::RunFrames(1);
    EXPECT_EQ(LevelWindow()->header_level_text->text, "3");
}

TEST_F(RewardScreens, AFinishedVideoOpensTheRouletteReady) {
    Part(Battle)->SetActive(true);
    // Calling AdsApply directly stands in for the finished video. In window_reward, index 1 is the
    // open roulette and index 0 the reward view, to which ActivateReward returns.
    Roulette()->AdsApply();
    EXPECT_EQ(ShownIndex(Roulette()->title_text_roulette), 4);
    EXPECT_EQ(ShownIndex(Roulette()->roulette_element), 1);
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 1);
    Roulette()->ActivateReward();
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 0);
    EXPECT_EQ(ShownIndex(Roulette()->title_text_roulette), 0);
}

TEST_F(RewardScreens, TheShownWindowLoadsAVideoAndTheOfferShowsItForTheRoulette) {
    StartVideoAds();
    // The window is hidden and the counter read first, so the one extra load request can be put
    // down to the activation alone.
    Part(Battle)->SetActive(false);
    int loads = RewardedVideoNetwork::LoadRequests();
    Part(Battle)->SetActive(true);
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), loads + 1);
    ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
    int shows = RewardedVideoNetwork::Shows();
    Part(Battle + "/reward plain/x4 BTN")->GetComponent<Button>()->Press();
    EXPECT_EQ(RewardedVideoNetwork::Shows(), shows + 1);
    EXPECT_EQ(AdsManager::instance->currentAdId, "GetX4Reward");
    EXPECT_EQ(AdsManager::instance->gunID, "none");
}

// Every matching row applies, in order: a shared bound goes to the later row.
TEST_F(RewardScreens, TheStopAngleChoosesTheSector) {
    struct Case {
        float z;
        const char *text;
        float multiplier;
        bool objectShown;
        Color color;
        int heading;
    };
    const Color blue{0.06f, 0.29f, 0.51f, 1}, yellow{1, 0.85f, 0.35f, 1};
    // The angles 30, 90, 210 and 330 lie on shared bounds. The x4 sector spans the zero point, so
    // both 0 and 345 hit it. There are two looks for x2: yellow with heading 2 and the object
    // hidden, or blue with heading 3 and the object shown, so the text alone does not identify the
    // sector.
    const Case cases[] = {
        {0, "x4", 4, true, blue, 1},   {30, "x2", 2, false, yellow, 2},  {60, "x2", 2, false, yellow, 2},
        {90, "x3", 3, true, blue, 1},  {150, "x2", 2, false, yellow, 2}, {200, "x2", 2, false, yellow, 2},
        {210, "x3", 3, true, blue, 1}, {270, "x2", 2, true, blue, 3},    {300, "x2", 2, true, blue, 3},
        {330, "x2", 2, true, blue, 3}, {345, "x4", 4, true, blue, 1}};
    Part(Battle)->SetActive(true);
    for (const Case &c : cases) {
        // Reopening the roulette puts heading 4 back, so a heading left by the preceding angle
        // cannot pass for the new result.
        Roulette()->AdsApply();
        StopAt(c.z);
        EXPECT_FALSE(Roulette()->sensor_rotate);
        EXPECT_EQ(MultiplierLabel()->text, c.text) << c.z;
        EXPECT_EQ(Chain()->rewardMulti, c.multiplier) << c.z;
        EXPECT_EQ(Roulette()->basic_window_element[2]->activeSelf(), c.objectShown) << c.z;
        EXPECT_EQ(MultiplierLabel()->color, c.color) << c.z;
        EXPECT_EQ(ShownIndex(Roulette()->title_text_roulette), c.heading) << c.z;
    }
}

TEST_F(RewardScreens, TheResultPanelComesUpOneSecondAfterTheStop) {
    OpenRouletteByTaps();
    StopAt(100);
    // The two runs bracket the delay: at 0.9 seconds the wheel panel must still be up, and at 1.1
    // the result panel must have replaced it.
    Engine::RunFor(0.9f);
    EXPECT_TRUE(Roulette()->basic_window_element[0]->activeSelf());
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 1);
    Engine::RunFor(0.2f);
    EXPECT_FALSE(Roulette()->basic_window_element[0]->activeSelf());
    EXPECT_TRUE(Roulette()->basic_window_element[1]->activeSelf());
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 0);
    EXPECT_EQ(LastSound(), "18,0");
}

TEST_F(RewardScreens, ASpinSlowsDownAndStopsOnTheSectorTheServerDrew) {
    OpenRouletteByTaps();
    int sector = Roulette()->drawnSector;
    ASSERT_TRUE(tap::On(tap::Find(Battle + "/roulette/spin BTN"), 0));
    EXPECT_EQ(LastSound(), "22,0");
    EXPECT_GE(Roulette()->time, 1.0f);
    EXPECT_LE(Roulette()->time, 2.0f);
    EXPECT_EQ(ShownIndex(Roulette()->roulette_element), 0);
    ASSERT_TRUE(Engine::RunUntil([&] { return !Roulette()->sensor_rotate; }, 30.0f));
    float z = Roulette()->WheelAngle();
    EXPECT_TRUE(InSector(z, sector)) << z << " for sector " << sector;
    // The index is the sector, so a draw of 2 means x3. Sectors 1, 3 and 5 all give x2, so a
    // matching multiplier does not prove the right stop; that is why the angle is checked too.
    const float multipliers[] = {4, 2, 3, 2, 3, 2};
    EXPECT_EQ(Chain()->rewardMulti, multipliers[sector]) << z;
    EXPECT_EQ(MultiplierLabel()->text, "x" + std::to_string(static_cast<int>(multipliers[sector]))) << z;
}

// Every sector the server may draw is reached from wherever the wheel stands, at any starting speed.
TEST_F(RewardScreens, TheSpinReachesEachSectorFromAnyAngle) {
    Part(Battle)->SetActive(true);
    for (int sector = 0; sector < 6; ++sector)
        for (float from : {0.0f, 17.0f, 181.0f, 359.0f}) {
            Roulette()->roulette_rect->SetZRotation(from);
            // The draw is set by hand in place of the server's answer. The multiplier can stay at
            // 2 for every sector because only the final angle is checked.
            Roulette()->drawnSector = sector;
            Roulette()->drawnMultiplier = 2;
            Roulette()->RotateRoulette();
            ASSERT_TRUE(Engine::RunUntil([&] { return !Roulette()->sensor_rotate; }, 30.0f));
            EXPECT_TRUE(InSector(Roulette()->WheelAngle(), sector)) << Roulette()->WheelAngle() << " " << sector;
        }
}

TEST_F(RewardScreens, AnIndexOutsideTheArrayHidesEveryEntry) {
    Part(Battle)->SetActive(true);
    // The values -1 and 2 lie just outside the array on either side, and 99 lies far beyond it.
    for (int index : {-1, 2, 99}) {
        Roulette()->StateWindowReward(Roulette()->window_reward, index);
        EXPECT_EQ(ShownIndex(Roulette()->window_reward), -1) << index;
    }
}

// The roulette as a player meets it, by taps on the menu: the video, the spin, the stop on the server's sector
// and the take button; the server pays the battle reward times the multiplier it drew (gold never), and the
// counters show what it paid.
TEST_F(RewardScreens, TheRouletteStopsOnTheServersDrawWhichTheServerPays) {
    OpenRouletteByTaps();
    // The balances are read after the draw but before the take button, so the later differences
    // contain the payment alone.
    std::map<std::string, int> before = ServerBalances();
    int sector = Roulette()->drawnSector;
    ASSERT_EQ(ServerUserData("rouletteSector"), std::to_string(sector));
    const int multipliers[] = {4, 2, 3, 2, 3, 2};
    int m = multipliers[sector];

    ASSERT_TRUE(tap::On(tap::Find(Battle + "/roulette/spin BTN")));
    ASSERT_TRUE(Engine::RunUntil([&] { return !Roulette()->sensor_rotate; }, 30.0f));
    // The amounts are already multiplied when the wheel stops, before anything is paid: with m = 3
    // the window holds 225 paper and 60 glue.
    EXPECT_EQ(Chain()->paperReward, 75 * m);
    EXPECT_EQ(Chain()->glueReward, 20 * m);
    EXPECT_EQ(TextOf(Part(Battle + "/glue")), std::to_string(20 * m));
    // This outlasts the one-second delay of the result panel, so the reward view is back before
    // the take button is tapped.
    Engine::RunFor(1.2f);
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 0);

    ASSERT_TRUE(tap::On(tap::Find(Battle + "/take BTN"), 10));
    std::map<std::string, int> after = ServerBalances();
    EXPECT_EQ(after["PA"] - before["PA"], 75 * m);
    EXPECT_EQ(after["GL"] - before["GL"], 20 * m);
    EXPECT_EQ(after["B1"] - before["B1"], m);
    EXPECT_EQ(after["GO"], before["GO"]);
    // The client's own counters are compared with the server's totals, not with the increase.
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], after["PA"]);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL], after["GL"]);
}

// A player who skips the video gets no roulette, and the take button pays the reward once.
TEST_F(RewardScreens, ASkippedVideoOpensNoRouletteAndTheRewardIsPaidOnce) {
    PlayedBefore();
    PlayBattleAndOpenMenu("win", 100, 2);
    ASSERT_TRUE(Shown(Battle));
    StartVideoAds()->CacheRewardedVideo();
    // The behaviour is changed before the offer is tapped, so the video shown there ends without
    // counting as watched.
    RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, false, 1.0, "coins"});
    ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
    ASSERT_TRUE(tap::On(tap::Find(Battle + "/reward plain/x4 BTN")));
    // A fixed time is run because the roulette must stay closed, which leaves no event to wait
    // for.
    Engine::RunFor(4.0f);
    EXPECT_EQ(ShownIndex(Roulette()->window_reward), 0);
    // Asked for anyway (as a hostile client would), the server draws nothing without a watched video.
    EXPECT_EQ(Call("SpinRoulette", nullptr)["messageValue"], "NOT_VERIFIED");
    std::map<std::string, int> before = ServerBalances();
    ASSERT_TRUE(tap::On(tap::Find(Battle + "/take BTN"), 10));
    // The exact difference also rules out a second payment, which would make it 150.
    EXPECT_EQ(ServerBalances()["PA"] - before["PA"], 75);
}
} // namespace
