/*
 * Tests the watchdog that shows a no-connection overlay and then reloads the game when an answer
 * stays out, or when the player was away too long. Start boots a scene and attaches a fresh
 * watchdog; a test then arms it, runs frames of 0.1 s and sees a reload by the active scene having
 * become "loading". Time spent waiting comes from frames, while time away comes from a replaceable
 * clock that the fixture drives through awayNow. The relay client and that clock are static, so
 * both are saved before a test and restored after it.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/scenes/FoundationScenes.h"
#include "relay/Relay.h"
#include "ui/RectTransform.h"

namespace {
// A scene with the no-connection overlay under its canvas; the canvas is found by type, whatever
// its object is called.
void BuildSceneWithOverlay() {
    NoConnectionOverlay(CreateCanvas("menu canvas")->transform());
}

// The fixture owns the engine, the scenes and the fake clock. Its watchdog pointer is set anew by
// each Start and must not be used after Engine::Reset until then.
class Watchdog : public testing::Test {
protected:
    void SetUp() override {
        Engine::frameLength = 0.1f;
        savedRelay = Relay::Install(nullptr);
        savedClock = StableConnectionSecure::awayClock;
        // The lambda holds this fixture's address in a static, so TearDown has to put the old
        // clock back before the fixture is destroyed.
        StableConnectionSecure::awayClock = [this] { return awayNow; };
    }
    void TearDown() override {
        Relay::Install(savedRelay);
        StableConnectionSecure::awayClock = savedClock;
        Engine::frameLength = 1.0f / 60.0f;
    }
    // Engine::Reset forgets the scenes, so each start registers them again.
    void Start(const std::string &scene) {
        SceneManager::RegisterScene("interface menu", BuildSceneWithOverlay);
        SceneManager::RegisterScene("map", BuildSceneWithOverlay);
        SceneManager::RegisterScene("bare", [] {});
        SceneManager::RegisterScene("loading", [] {});
        Engine::Boot(scene);
        auto *keep = GameObject::Create("keep me");
        DontDestroyOnLoad(keep);
        auto *go = GameObject::Create("StableConnectionSecure");
        watchdog = go->AddComponent<StableConnectionSecure>();
        // "keep me" survives scene loads until a reload removes it by this list. The watchdog's
        // own name is listed to show that it spares itself, and "absent" to show that a name
        // without an object does no harm.
        watchdog->dontDestroyObjects = {"keep me", "StableConnectionSecure", "absent"};
        Engine::RunFrames(1);
    }
    // A part that cannot be found counts as not shown, so this also answers in a scene without the
    // overlay.
    bool OverlayShown() const {
        GameObject *o = StableConnectionSecure::FindOverlayPart("Windows over/blank at boot");
        return o && o->activeSelf();
    }
    bool Reloaded() const { return SceneManager::ActiveSceneName() == "loading"; }
    EngineContext ctx;
    StableConnectionSecure *watchdog = nullptr;
    std::shared_ptr<RelayClient> savedRelay;
    std::function<double()> savedClock;
    // The away clock: it moves only when a test says so, as while the process is stopped.
    double awayNow = 1000.0;
};
} // namespace

TEST_F(Watchdog, TimeOutTimelines) {
    struct Case {
        const char *scene;
        float answerAfter; // < 0: never
        bool overlaySeen;
        float reloadBy; // < 0: no reload
    } cases[] = {
        {"interface menu", 4.9f, false, -1},
        {"interface menu", 6.0f, true, -1},
        {"map", 6.0f, true, -1},
        {"map", 9.0f, true, -1},
        {"interface menu", -1, true, 8.3f},
        {"map", -1, true, 9.8f},
    };
    for (auto &c : cases) {
        Start(c.scene);
        watchdog->StartTimeOutListening();
        bool overlaySeen = false;
        float t = 0.0f;
        bool answered = false;
        while (t < 12.0f && !Reloaded()) {
            // The small tolerance makes up for rounding in t, which is a sum of many 0.1 steps and
            // may fall just short of the wanted second.
            if (c.answerAfter >= 0 && !answered && t >= c.answerAfter - 1e-3f) {
                watchdog->StopTimeOutListening();
                answered = true;
            }
            Engine::RunFrames(1);
            t += Engine::frameLength;
            overlaySeen = overlaySeen || OverlayShown();
            // Evaluated after each frame, so a missed deadline is reported while the loop still
            // waits. The 12 s limit only ends cases that never reload.
            if (!Reloaded() && c.reloadBy > 0) {
                EXPECT_LT(t, c.reloadBy) << c.scene << " reload came late";
            }
        }
        EXPECT_EQ(overlaySeen, c.overlaySeen) << c.scene << " " << c.answerAfter;
        EXPECT_EQ(Reloaded(), c.reloadBy > 0) << c.scene << " " << c.answerAfter;
        if (c.reloadBy > 0) {
            // With the limit in the loop this leaves half a second for the reload: 7.8 to 8.3 s in
            // the menu and 9.3 to 9.8 s on the map. The map's answer at 9.0 s therefore still
            // comes in time.
            EXPECT_GT(t, c.reloadBy - 0.5f) << c.scene << " reload came early";
            EXPECT_EQ(GameObject::Find("keep me"), nullptr);
            EXPECT_EQ(StableConnectionSecure::instance, watchdog) << "the watchdog keeps itself";
            EXPECT_FALSE(watchdog->isTimeOutListening || watchdog->isReloadInvoked || watchdog->readyToReloadGame);
        } else {
            EXPECT_FALSE(OverlayShown());
            EXPECT_NE(GameObject::Find("keep me"), nullptr);
        }
        Engine::Reset();
    }
}

TEST_F(Watchdog, ArmingAgainRestartsButNotWhileAReloadIsPending) {
    Start("interface menu");
    watchdog->StartTimeOutListening();
    Engine::RunFor(4.0f);
    watchdog->StartTimeOutListening();
    // Eight seconds after the first request but four after the second. No overlay yet means that
    // arming again restarted the wait; 1.5 s later, at 5.5 s, it is up.
    Engine::RunFor(4.0f);
    EXPECT_FALSE(OverlayShown());
    Engine::RunFor(1.5f);
    EXPECT_TRUE(OverlayShown());
    watchdog->StartTimeOutListening(); // a new request while the reload is scheduled
    // This is 8.6 s after the second request, past the menu's limit of 8.3 s. Had the third
    // request restarted the wait, the reload would still be far off.
    Engine::RunFor(3.1f);
    EXPECT_TRUE(Reloaded());
}

TEST_F(Watchdog, OneSuccessDisarmsEveryRequest) {
    Start("map");
    watchdog->StartTimeOutListening();
    watchdog->StartTimeOutListening();
    // Two starts and one stop: requests are not counted, so a single answer ends the wait. The 20
    // s run goes well past the map's 9.8 s.
    watchdog->StopTimeOutListening();
    Engine::RunFor(20.0f);
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(Reloaded());
}

TEST_F(Watchdog, ASceneWithoutTheOverlayStillReloads) {
    Start("bare");
    watchdog->StartTimeOutListening();
    Engine::RunFor(11.0f);
    EXPECT_TRUE(Reloaded());
}

TEST_F(Watchdog, TimeAwayOnAClockThatRunsWhileNoFrameDoes) {
    // The process is stopped or the machine sleeps while the game is away: no frame runs, yet the time counts.
    struct Case {
        const char *scene;
        double away;
        bool reload;
    } cases[] = {
        {"interface menu", 52.0, false},
        {"map", 52.0, false},
        {"interface menu", 52.5, true},
        {"map", 52.5, true},
        {"interface menu", 3600.0, true},
    };
    // awayNow is not reset between cases, as only differences matter. It goes 1000, 1052, 1104,
    // 1156.5, 1209, 4809, values a double holds exactly, so the 52.0 cases sit precisely on the
    // limit, which is not yet enough.
    for (auto &c : cases) {
        Start(c.scene);
        Engine::SetApplicationFocus(false);
        awayNow += c.away;
        Engine::SetApplicationFocus(true);
        Engine::RunFrames(1);
        EXPECT_FALSE(OverlayShown()) << "a focus reload shows no overlay";
        watchdog->StopTimeOutListening(); // cannot cancel it
        Engine::RunFor(1.7f);
        EXPECT_EQ(Reloaded(), c.reload) << c.scene << " " << c.away;
        Engine::Reset();
    }
}

TEST_F(Watchdog, FramesRunWhileAwayAreNotTheTimeAway) {
    // Frames that ran while the window was unfocused do not stand for the time away: only the away clock does.
    Start("interface menu");
    Engine::SetApplicationFocus(false);
    // 60 s of frames would exceed the 52 s limit if frames counted. The away clock moves by 10 s,
    // so no reload follows.
    Engine::RunFor(60.0f);
    awayNow += 10.0;
    Engine::SetApplicationFocus(true);
    Engine::RunFor(2.0f);
    EXPECT_FALSE(Reloaded());
}

TEST_F(Watchdog, ARegainWithoutALossComparesNothing) {
    Start("interface menu");
    Engine::RunFor(60.0f);
    LogCapture log;
    // Called directly, so that a regain can arrive without a loss before it. After the real loss
    // below, two regains must log one comparison, because the first one uses up the stored moment.
    watchdog->OnApplicationFocus(true);
    watchdog->OnApplicationFocus(true);
    EXPECT_FALSE(log.Contains("Time away"));
    watchdog->OnApplicationFocus(false);
    Engine::RunFor(60.0f);
    watchdog->OnApplicationFocus(true);
    watchdog->OnApplicationFocus(true);
    auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine &l) { return l.message.find("Time away") != std::string::npos; }),
              1);
}

TEST_F(Watchdog, TheReloadDisconnectsTheRelayAndSaysSo) {
    for (bool connected : {true, false}) {
        Start("interface menu");
        Relay::Install(nullptr);
        if (connected)
            Relay::Client().SetOfflineMode(true);
        ASSERT_EQ(Relay::Client().IsConnectedOrConnecting(), connected);
        // Set to the opposite of the expected result, so the final check passes only if
        // ReloadAllGame wrote the flag itself.
        watchdog->disconnectHappensOnReloadGame = !connected;
        watchdog->ReloadAllGame();
        Engine::RunFrames(2);
        EXPECT_TRUE(Reloaded());
        EXPECT_EQ(watchdog->disconnectHappensOnReloadGame, connected);
        EXPECT_FALSE(Relay::Client().IsConnectedOrConnecting());
        Engine::Reset();
    }
}
