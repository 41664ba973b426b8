/*
 * Checks the simulated video network on its own, with engine time advanced by hand and a listener
 * that writes down what it is told. A video goes from Cache() through a timed load to Show(), then
 * reports its end or its early close. The network's state is static, so the fixture sets loading,
 * behaviour and listener again for each test. Order matters throughout: initialise, load, wait,
 * then show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/RewardedVideoListener.h"
#include "ads/RewardedVideoNetwork.h"
#include "ads/SimulatedVideoScreen.h"
#include "engine/EngineContext.h"
#include "ui/Text.h"

namespace {
// Three runs of the sixteen hex digits give exactly 48 characters, the length the key check
// demands.
const std::string Key = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Writes every notification down as one word.
struct Recorder : RewardedVideoListener {
    // Order is kept, so comparing the whole list also catches extra, missing or swapped
    // notifications.
    std::vector<std::string> seen;
    void OnRewardedVideoLoaded(bool isPrecache) override { seen.push_back(isPrecache ? "precache" : "loaded"); }
    void OnRewardedVideoFailedToLoad() override { seen.push_back("failed"); }
    void OnRewardedVideoShown() override { seen.push_back("shown"); }
    void OnRewardedVideoClosed(bool finished) override { seen.push_back(finished ? "closed:end" : "closed:early"); }
    void OnRewardedVideoFinished(double amount, const std::string &name) override {
        // The amount is cut to a whole number, so 1.0 with the name "coins" is recorded as
        // "finished:1:coins".
        seen.push_back("finished:" + std::to_string(static_cast<int>(amount)) + ":" + name);
    }
};

struct NetworkFixture : ::testing::Test {
    NetworkFixture() {
        // With automatic loading off, the load counter moves only when a test calls Cache()
        // itself. The members are built before this body runs, so the engine and the recorder
        // already exist here.
        RewardedVideoNetwork::SetAutoCache(false);
        RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, true, 1.0, "coins"});
        RewardedVideoNetwork::SetRewardedVideoListener(&recorder, {});
    }
    EngineContext engine;
    Recorder recorder;
};

TEST(RewardedVideoNetworkKey, OnlyFortyEightLowercaseHexCharactersPass) {
    EngineContext engine;
    struct Case {
        std::string key;
        // Besides the good key, the cases are an empty text, 47 and 49 characters, capital
        // letters, and a "g", which is no hex digit.
        bool valid;
    } cases[] = {{Key, true},
                 {"", false},
                 {Key.substr(1), false},
                 {Key + "0", false},
                 {"0123456789ABCDEF0123456789abcdef0123456789abcdef", false},
                 {"0123456789abcdeg0123456789abcdef0123456789abcdef", false}};
    for (const Case &c : cases) {
        EXPECT_EQ(RewardedVideoNetwork::IsValidAppKey(c.key), c.valid) << c.key;
        // Without this reset, a successful initialisation from the first case would still count
        // for the bad keys after it.
        RewardedVideoNetwork::Reset();
        EXPECT_EQ(RewardedVideoNetwork::Initialize(c.key, RewardedVideoNetwork::RewardedVideo, false), c.valid);
        EXPECT_EQ(RewardedVideoNetwork::IsInitialized(), c.valid);
    }
}

TEST_F(NetworkFixture, ALoadedVideoPlaysToItsEndAndReportsInOrder) {
    ASSERT_TRUE(RewardedVideoNetwork::Initialize(Key, RewardedVideoNetwork::RewardedVideo, false));
    EXPECT_FALSE(RewardedVideoNetwork::Show()); // nothing loaded yet
    RewardedVideoNetwork::Cache();
    RewardedVideoNetwork::Cache(); // one load at a time
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 1);
    // The load needs 0.5 s: after 0.3 s it is still running, after 0.6 s it is done.
    Engine::RunFor(0.3f);
    EXPECT_FALSE(RewardedVideoNetwork::IsLoaded());
    Engine::RunFor(0.3f);
    EXPECT_TRUE(RewardedVideoNetwork::IsLoaded());
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"loaded"}));

    ASSERT_TRUE(RewardedVideoNetwork::Show());
    // Showing uses the loaded video up, so another one has to be cached before the next Show() can
    // succeed.
    EXPECT_FALSE(RewardedVideoNetwork::IsLoaded());
    EXPECT_FALSE(RewardedVideoNetwork::Show()); // one video at a time
    // Two seconds into a 3 s video only "shown" has arrived. At 3.5 s the reward is reported first
    // and the close after it.
    Engine::RunFor(2.0f);
    EXPECT_EQ(recorder.seen.back(), "shown");
    Engine::RunFor(1.5f);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"loaded", "shown", "finished:1:coins", "closed:end"}));
    EXPECT_EQ(RewardedVideoNetwork::CurrentState(), RewardedVideoNetwork::State::Idle);
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 1); // automatic loading is off
}

TEST_F(NetworkFixture, NoFillAnEarlyCloseAndAMissingSetUpGrantNothing) {
    RewardedVideoNetwork::Cache(); // before initialisation
    // The failure is reported through the listener, so the test runs two frames before looking for
    // it.
    Engine::RunFrames(2);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"failed"}));

    ASSERT_TRUE(RewardedVideoNetwork::Initialize(Key, RewardedVideoNetwork::RewardedVideo, false));
    // The third value set to false makes the load end without a video, which the listener sees as
    // "failed".
    RewardedVideoNetwork::SetBehaviour({0.5, 3.0, false, true, 1.0, "coins"});
    RewardedVideoNetwork::Cache();
    Engine::RunFor(1.0f);
    EXPECT_EQ(recorder.seen.back(), "failed");
    EXPECT_FALSE(RewardedVideoNetwork::IsLoaded());

    // Here the load works but the fourth value makes the video close early. No "finished" entry
    // appears, and that entry is the one that carries the reward.
    RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, false, 1.0, "coins"});
    RewardedVideoNetwork::Cache();
    Engine::RunFor(1.0f);
    ASSERT_TRUE(RewardedVideoNetwork::Show());
    Engine::RunFor(4.0f);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"failed", "failed", "loaded", "shown", "closed:early"}));
}

TEST_F(NetworkFixture, AutomaticLoadingLoadsAtStartAndAfterEveryVideo) {
    RewardedVideoNetwork::SetAutoCache(true);
    ASSERT_TRUE(RewardedVideoNetwork::Initialize(Key, RewardedVideoNetwork::RewardedVideo, true));
    EXPECT_TRUE(RewardedVideoNetwork::Consent());
    Engine::RunFor(1.0f);
    ASSERT_TRUE(RewardedVideoNetwork::Show());
    // Four seconds cover the 3 s video and the 0.5 s load that follows it. The two requests are
    // the one at initialisation and the one after the video.
    Engine::RunFor(4.0f);
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 2);
    EXPECT_TRUE(RewardedVideoNetwork::IsLoaded());
}

TEST_F(NetworkFixture, AResetDropsWhatIsInFlight) {
    ASSERT_TRUE(RewardedVideoNetwork::Initialize(Key, RewardedVideoNetwork::RewardedVideo, false));
    RewardedVideoNetwork::Cache();
    Engine::Reset();
    EXPECT_FALSE(RewardedVideoNetwork::IsInitialized());
    // The listener is attached again after the reset, so a late answer from the dropped load would
    // be recorded. An empty list therefore shows that the load really was abandoned.
    RewardedVideoNetwork::SetRewardedVideoListener(&recorder, {});
    Engine::RunFor(1.0f);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(RewardedVideoNetwork::CurrentState(), RewardedVideoNetwork::State::Idle);
}
} // namespace

namespace {
TEST_F(NetworkFixture, InAWindowTheVideoCoversTheScreenWhileItPlays) {
    // The destructor puts the headless flag back even when an ASSERT leaves the test early;
    // otherwise later tests would run as if in a window.
    struct Windowed {
        Windowed() { Application::isHeadless = false; }
        ~Windowed() { Application::isHeadless = true; }
    } windowed;
    ASSERT_TRUE(RewardedVideoNetwork::Initialize(Key, RewardedVideoNetwork::RewardedVideo, false));
    RewardedVideoNetwork::Cache();
    Engine::RunFor(1.0f);
    ASSERT_TRUE(RewardedVideoNetwork::Show());
    GameObject *screen = GameObject::Find("Rewarded video");
    ASSERT_NE(screen, nullptr);
    // The countdown rounds the remaining time up: 3 s gives "3", and 1.5 s left gives "2". After
    // 3.5 s in all, the screen object is gone.
    EXPECT_EQ(screen->GetComponent<SimulatedVideoScreen>()->countdown->text, "3");
    Engine::RunFor(1.5f);
    EXPECT_EQ(screen->GetComponent<SimulatedVideoScreen>()->countdown->text, "2");
    Engine::RunFor(2.0f);
    EXPECT_EQ(GameObject::Find("Rewarded video"), nullptr);
}
} // namespace
