/*
 * Follows the windows that the menu opens for waiting rewards: news first, then the battle reward,
 * then the level reward. A battle is saved on the server, the menu scene is opened again, and
 * PlayerStatusManager shows each window in turn. The tests compare three things: the amounts on
 * the window, the server's balances and the client's own counters. Each reward must be paid once,
 * by the server's reckoning. The last test feeds the reward parser directly.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "analytics/AnalyticsRecorder.h"
#include "engine/Engine.h"
#include "game/account/PlayerStatusManager.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

namespace {
const std::string Battle = "Windows over/reward battle";
const std::string Level = "Windows over/reward level";

struct RewardChain : MenuFixture {
    PlayerStatusManager *Chain() { return FindObjectOfType<PlayerStatusManager>(); }
    // A missing path counts as not shown, so a false result does not prove that the window exists.
    // activeSelf tells of the object itself and not of its parents.
    bool Shown(const std::string &path) {
        GameObject *go = Part(path);
        return go && go->activeSelf();
    }
    std::string Amount(const std::string &window, const std::string &row) {
        GameObject *go = Part(window + "/" + row + "/Text");
        return go ? go->GetComponent<Text>()->text : "<none>";
    }
    // The frames after the press leave time for the server's answer and for the next window of the
    // chain, so tests can check that window right away.
    void Take(const std::string &window) {
        Press(window + "/take BTN");
        Engine::RunFrames(10);
    }
};

// A win of 100 damage and 2 kills with the paper gun: paper 20 + 25 + 30, glue 10 + 10, one paper drawing.
TEST_F(RewardChain, BattleRewardIsShownAndCreditedOnce) {
    PlayBattle("win", 100, 2);
    // Read after the battle is saved and before the menu opens, so the later difference is the
    // reward alone. The client's counters are copied for the same reason.
    std::map<std::string, int> before = ServerBalances();
    auto local = StaticVariables::currency_virtual;
    OpenMenu();

    ASSERT_TRUE(Shown(Battle));
    EXPECT_EQ(Chain()->paperReward, 75);
    EXPECT_EQ(Chain()->glueReward, 20);
    EXPECT_EQ(Chain()->b1Reward, 1);
    EXPECT_EQ(Amount(Battle, "paper"), "75");
    EXPECT_EQ(Amount(Battle, "glue"), "20");
    EXPECT_TRUE(Shown(Battle + "/b1"));
    EXPECT_FALSE(Shown(Battle + "/gold"));
    EXPECT_FALSE(Shown(Battle + "/b2"));

    Take(Battle);
    EXPECT_FALSE(Shown(Battle));
    EXPECT_FALSE(Shown(Level)) << "100 damage does not reach level 2";
    // A second take (a double tap, a stale window) is refused by the server and credits nothing here.
    Chain()->ApplyReward();
    Engine::RunFrames(10);

    std::map<std::string, int> after = ServerBalances();
    EXPECT_EQ(after["PA"] - before["PA"], 75);
    EXPECT_EQ(after["GL"] - before["GL"], 20);
    EXPECT_EQ(after["B1"] - before["B1"], 1);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA] - local[StaticVariables::PA], 75);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL] - local[StaticVariables::GL], 20);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::B1] - local[StaticVariables::B1], 1);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], local[StaticVariables::GO]);
    // One event in two sinks comes from the first take alone; the refused second take added none.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("RewardedVideoX4Fail").size(), 2u); // engine and social sinks

    // The reward is gone: the next opening shows no window.
    OpenMenu();
    EXPECT_FALSE(Shown(Battle));
}

// The multiplier is the server's roulette draw: amounts multiplied on the client alone (no video, no spin on
// the server) are shown, but the server pays the reward once and the counters show what it paid.
TEST_F(RewardChain, AMultiplierTheServerDidNotDrawIsPaidPlain) {
    PlayBattle("win", 100, 2);
    std::map<std::string, int> before = ServerBalances();
    OpenMenu();
    ASSERT_TRUE(Shown(Battle));

    Chain()->rewardMulti = 3.0f;
    Chain()->AppendMultiReward();
    // The second multiplier replaces the first: the window shows 75 x 2 = 150, not 75 x 3 x 2 =
    // 450. Each one is applied to the plain amount.
    Chain()->rewardMulti = 2.0f;
    Chain()->AppendMultiReward();
    EXPECT_EQ(Chain()->paperReward, 150);
    EXPECT_EQ(Amount(Battle, "paper"), "150");

    Take(Battle);
    std::map<std::string, int> after = ServerBalances();
    EXPECT_EQ(after["PA"] - before["PA"], 75);
    EXPECT_EQ(after["GL"] - before["GL"], 20);
    EXPECT_EQ(after["GO"], before["GO"]);
    // Compared with the server's balance itself and not with a difference, so a counter that had
    // kept the shown 150 would fail here.
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], after["PA"]);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL], after["GL"]);
    // After the answer the field holds the amount paid, no longer the multiplied one.
    EXPECT_EQ(Chain()->paperReward, 75);
}

// 400 damage passes the 300 of level 2: after the battle reward the level-up reward follows.
TEST_F(RewardChain, LevelRewardFollowsAndLevelUpRaisesTheLevel) {
    PlayBattle("win", 400, 0);
    // Saving the battle does not raise the client's level. That happens when the level reward is
    // taken, further down.
    ASSERT_EQ(StaticVariables::Level, 1);
    OpenMenu();
    ASSERT_TRUE(Shown(Battle));
    Take(Battle);
    // Taken after the battle reward has been paid, so the differences below belong to the level
    // reward alone.
    std::map<std::string, int> before = ServerBalances();
    auto local = StaticVariables::currency_virtual;

    ASSERT_TRUE(Shown(Level));
    // The header already names the level to be reached, while StaticVariables::Level stays at 1
    // until the take.
    EXPECT_EQ(Part(Level + "/header level")->GetComponent<Text>()->text, "2");
    EXPECT_EQ(Chain()->goldReward, 5);
    EXPECT_EQ(Amount(Level, "gold"), "5");
    // Kept from before the take, so that the payment is checked against what the window offered.
    int paper = Chain()->paperReward, glue = Chain()->glueReward;
    EXPECT_EQ(paper, 400);

    Take(Level);
    EXPECT_EQ(StaticVariables::Level, 2);
    std::map<std::string, int> after = ServerBalances();
    EXPECT_EQ(after["GO"] - before["GO"], 5);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO] - local[StaticVariables::GO], 5);
    EXPECT_EQ(after["PA"], StaticVariables::currency_virtual[StaticVariables::PA]);
    EXPECT_EQ(after["GL"], StaticVariables::currency_virtual[StaticVariables::GL]);
    EXPECT_EQ(after["PA"] - before["PA"], paper);
    EXPECT_EQ(after["GL"] - before["GL"], glue);
    ASSERT_FALSE(AnalyticsRecorder::EventsNamed("GetLevel").empty());
    // The level is sent as the JSON string "2", not as a number, and a consumer of the event sees
    // it that way.
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("GetLevel").front().parameters.dump(), R"({"level":"2"})");

    // Taken twice, the level-up pays once.
    Chain()->ApplyLevelReward();
    Engine::RunFrames(10);
    // A second level-up would give 3 here and add another 5 gold to both balances below.
    EXPECT_EQ(StaticVariables::Level, 2);
    EXPECT_EQ(ServerBalances()["GO"], after["GO"]);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO] - local[StaticVariables::GO], 5);
}

TEST_F(RewardChain, NewsOfANewVersionComesFirst) {
    // The entry is put straight into the server's store. Its body is JSON with one text per
    // language, of which the window shows the EN one.
    game.service->Inspect([](BackendStore &store) { store.AddNews({"1.0", R"({"RU":"Привет","EN":"Hello"})", 1}); });
    PlayBattle("loss", 10, 0);
    // A new account already stands at version 1.0, the version of this entry. Lowering the value
    // makes the entry new to the player, and applying the news raises it again.
    StaticVariables::playerVersion = 0.5f;
    OpenMenu();

    ASSERT_TRUE(Shown("Windows over/newsPanel"));
    EXPECT_EQ(Part("Windows over/newsPanel/Text")->GetComponent<Text>()->text, "1.0\n\n<size=50>Hello</size>");
    EXPECT_FALSE(Shown(Battle)) << "the reward waits for the news";
    Press("Windows over/newsPanel/apply BTN");
    Engine::RunFrames(10);
    EXPECT_FALSE(Shown("Windows over/newsPanel"));
    EXPECT_FLOAT_EQ(StaticVariables::playerVersion, 1.0f);
    EXPECT_TRUE(Shown(Battle));

    // Seen once: the next opening goes straight to the rewards.
    Take(Battle);
    OpenMenu();
    EXPECT_FALSE(Shown("Windows over/newsPanel"));
}

TEST(RewardLines, AmountsAreReadFromNameAndNumberLines) {
    EngineContext engine;
    GameObject *go = GameObject::Create("chain");
    // The object is inactive before the component is added, and the test runs no frame, so the
    // parser is tried without the menu or a backend.
    go->SetActive(false);
    PlayerStatusManager *chain = go->AddComponent<PlayerStatusManager>();
    // The fields 7 and 9 start away from 0, so a field left alone can be told from one that was
    // reset.
    chain->paperReward = 7;
    chain->b6Reward = 9;
    LogCapture log;
    // A name takes the line after it as its amount. The lone "12" is no name and is passed over by
    // itself, which leaves "b6Reward" as the last line with nothing to follow it.
    chain->ParseRewardLines({"glueReward", "12.9", "goldReward", "40", "b2Reward", "-3.7", "glueReward", "15",
                             "paperReward", "lots", "b3Reward", "1e12", "12", "b6Reward"},
                            false);
    EXPECT_EQ(chain->glueReward, 15) << "the last pair wins";
    EXPECT_EQ(chain->goldReward, 0) << "a battle reward carries no gold";
    // The fraction is cut off towards zero, so -3.7 becomes -3, where rounding down would give -4.
    EXPECT_EQ(chain->b2Reward, -3);
    EXPECT_EQ(chain->paperReward, 7) << "an unreadable amount leaves the field";
    EXPECT_EQ(chain->b3Reward, 0) << "an amount past the integers leaves the field";
    EXPECT_EQ(chain->b6Reward, 9) << "a name without its number line leaves the field";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'paperReward' amount 'lots'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'b6Reward' has no amount line"));

    // The same gold lines count once the flag is true, which is how a level reward differs from a
    // battle reward here.
    chain->ParseRewardLines({"goldReward", "40"}, true);
    EXPECT_EQ(chain->goldReward, 40);
}
} // namespace
