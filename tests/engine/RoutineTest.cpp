/*
 * Checks coroutines, delayed calls and the queue that carries callbacks to the main thread. A
 * runner component logs a word after each wait, so the last entry tells how far a routine has
 * come; the tests step the clock to just before and just after a deadline. Routines and delayed
 * calls belong to the object that started them and end with it, and queued callbacks depend on
 * their guard in the same way.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    bool flag = false;

    Routine Steps() {
        log.push_back("start");
        co_await NextFrame{};
        log.push_back("frame");
        co_await WaitSeconds{1.0f};
        log.push_back("second");
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
        // Waits for the nested routine to finish; the parent resumes as soon as the child has
        // written its last entry.
        co_await Child();
        log.push_back("after child");
    }
    Routine Child() {
        log.push_back("child");
        co_await WaitSeconds{0.5f};
        log.push_back("child done");
    }
    Routine Realtime() {
        co_await WaitSecondsRealtime{1.0f};
        log.push_back("real");
    }
    Routine Scaled() {
        co_await WaitSeconds{1.0f};
        log.push_back("scaled");
    }
};

class Routines : public testing::Test {
protected:
    EngineContext ctx;
    Runner *runner = GameObject::Create("runner")->AddComponent<Runner>();
};
} // namespace

TEST_F(Routines, RunToFirstWaitAtOnceThenOnTheClock) {
    runner->StartRoutine(runner->Steps());
    // StartRoutine itself runs the body up to its first wait, so "start" is there before a frame
    // has passed.
    EXPECT_EQ(runner->log, std::vector<std::string>{"start"});
    Engine::RunFrames(1);
    EXPECT_EQ(runner->log.back(), "frame");
    // 0.9 s is short of the 1.0 s wait; with the next 0.2 s it is over.
    Engine::RunFor(0.9f);
    EXPECT_EQ(runner->log.back(), "frame");
    Engine::RunFor(0.2f);
    EXPECT_EQ(runner->log.back(), "second");
    // The flag is still false, so time alone must not move the routine on.
    Engine::RunFor(2.0f);
    EXPECT_EQ(runner->log.back(), "second");
    runner->flag = true;
    Engine::RunFrames(1);
    // The same frame that sees the flag logs "flag", enters the child and stops at its 0.5 s wait.
    EXPECT_EQ(runner->log.back(), "child");
    Engine::RunFor(0.6f);
    EXPECT_EQ(runner->log.back(), "after child");
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST_F(Routines, ScaledAndUnscaledWaits) {
    Time::timeScale = 0.5f;
    runner->StartRoutine(runner->Realtime());
    runner->StartRoutine(runner->Scaled());
    // At half speed 1.05 s of real time is 0.525 s of scaled time, so just the realtime wait is
    // over. Another second brings scaled time to 1.025 s.
    Engine::RunFor(1.05f);
    EXPECT_EQ(runner->log, std::vector<std::string>{"real"});
    Engine::RunFor(1.0f);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Routines, StopByHandleAndEndWithTheObject) {
    RoutineHandle h = runner->StartRoutine(runner->Scaled());
    runner->StartRoutine(runner->Realtime());
    runner->StopRoutine(h);
    // Long enough for both 1.0 s waits, so the absence of "scaled" is due to the stop.
    Engine::RunFor(1.1f);
    EXPECT_EQ(runner->log, std::vector<std::string>{"real"});

    runner->StartRoutine(runner->Scaled());
    Object::Destroy(runner->gameObject());
    // The runner is gone after this, so the check asks the world for its routine count and leaves
    // the runner alone.
    Engine::RunFor(2.0f);
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST_F(Routines, DeactivationEndsRoutines) {
    runner->StartRoutine(runner->Scaled());
    runner->gameObject()->SetActive(false);
    // Switching back on, with no frame in between, must not revive the routine that was ended.
    runner->gameObject()->SetActive(true);
    Engine::RunFor(1.5f);
    EXPECT_TRUE(runner->log.empty());
}

TEST_F(Routines, DelayedCallsByName) {
    int reloads = 0, ticks = 0;
    runner->Invoke("ReloadAllGame", 3.0f, [&] { ++reloads; });
    runner->InvokeRepeating("Tick", 1.0f, 1.0f, [&] { ++ticks; });
    EXPECT_TRUE(runner->IsInvoking("ReloadAllGame"));
    Engine::RunFor(2.0f);
    runner->CancelInvoke("ReloadAllGame");
    EXPECT_FALSE(runner->IsInvoking("ReloadAllGame"));
    EXPECT_TRUE(runner->IsInvoking());
    // The clock now stands at 4.05 s, so the tick has fired at 1, 2, 3 and 4 s. The reload, due at
    // 3 s, was cancelled at 2 s.
    Engine::RunFor(2.05f);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(ticks, 4);
    // Without a name it cancels whatever is pending, here the repeating tick.
    runner->CancelInvoke();
    EXPECT_FALSE(runner->IsInvoking());

    runner->Invoke("Once", 0.5f, [&] { ++reloads; });
    Time::timeScale = 0.0f; // scaled time stands still
    Engine::RunFor(1.0f);
    EXPECT_EQ(reloads, 0);
    Time::timeScale = 1.0f;
    // The 0.5 s delay still has its full length to run, since the paused second did not count.
    Engine::RunFor(0.6f);
    EXPECT_EQ(reloads, 1);

    runner->Invoke("Gone", 0.1f, [&] { ++reloads; });
    Object::Destroy(runner->gameObject());
    Engine::RunFor(0.5f);
    EXPECT_EQ(reloads, 1);
}

TEST_F(Routines, MemberFunctionInvoke) {
    struct Reloader : Component {
        int count = 0;
        void ReloadAllGame() { ++count; }
    };
    auto *r = GameObject::Create("r")->AddComponent<Reloader>();
    r->Invoke("ReloadAllGame", 3.0f, &Reloader::ReloadAllGame);
    Engine::RunFor(3.1f);
    EXPECT_EQ(r->count, 1);
}

TEST(MainThread, CallbacksRunAtDispatchAndDieWithTheirGuard) {
    EngineContext ctx;
    auto *go = GameObject::Create("owner");
    int ran = 0;
    // Joining first makes sure the callback is queued, and that what runs it later is the dispatch
    // and not the other thread.
    std::thread([&] { MainThreadQueue::Post([&] { ++ran; }, go->Guard()); }).join();
    // Due after 1.0 s, but its owner is destroyed before then, so it must be dropped when its time
    // comes.
    MainThreadQueue::Post([&] { ++ran; }, go->Guard(), 1.0);
    EXPECT_EQ(ran, 0);
    Engine::RunFrames(1);
    EXPECT_EQ(ran, 1);
    Object::Destroy(go);
    Engine::RunFor(2.0f);
    EXPECT_EQ(ran, 1);
}

TEST(MainThread, ARestartedClockDoesNotStrandQueuedCallbacks) {
    EngineContext ctx;
    MainThreadQueue::Dispatch(100.0);
    int ran = 0;
    // Posted with the clock at 100, so it would be due at about 100.5. If that deadline survived
    // the jump back to 0, the dispatch at 0.6 would not run it.
    MainThreadQueue::Post([&] { ++ran; }, {}, 0.5);
    MainThreadQueue::Dispatch(0.0); // the clock went back to 0
    EXPECT_EQ(ran, 0);
    MainThreadQueue::Dispatch(0.6);
    EXPECT_EQ(ran, 1);
}
