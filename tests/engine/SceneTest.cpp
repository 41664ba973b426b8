/*
 * Checks scene loading, persistent objects, startup hooks and prefab templates. The fixture
 * registers two scenes whose builders create objects and then set their fields; Awake is held back
 * until a builder has finished, so those values are already in place. A load request is merely
 * noted and carried out at the end of the frame, which is why the tests run a frame between asking
 * for a scene and looking at it.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"

namespace {
std::vector<std::string> calls;

struct Keeper : Component {
    // Static, so it outlasts scenes and tests alike; OnDestroy hands it back through
    // ReleaseInstance.
    static inline Keeper *instance = nullptr;
    std::string id;
    void Awake() override {
        calls.push_back(id + ".Awake");
        // The first keeper claims the slot and survives scene changes. A later one finds it taken
        // and is destroyed.
        ClaimPersistentInstance(instance, this);
    }
    void Start() override { calls.push_back(id + ".Start"); }
    void OnDestroy() override {
        calls.push_back(id + ".OnDestroy");
        ReleaseInstance(instance, this);
    }
};

struct Valued : Component {
    // The builders overwrite this 1, so a 1 in seenInAwake would mean that Awake ran too early.
    int designerValue = 1;
    int seenInAwake = 0;
    void Awake() override { seenInAwake = designerValue; }
};

class Scenes : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        SceneManager::RegisterScene("first", [] {
            auto *k = GameObject::Create("keeper")->AddComponent<Keeper>();
            // Set after AddComponent, yet Awake logs "k1.Awake", which works because Awake waits
            // for the builder's end.
            k->id = "k1";
            GameObject::Create("local")->AddComponent<Valued>()->designerValue = 5;
        });
        SceneManager::RegisterScene("second", [] {
            auto *k = GameObject::Create("keeper")->AddComponent<Keeper>();
            k->id = "k2";
            GameObject::Create("other");
        });
    }
    EngineContext ctx;
};
} // namespace

TEST_F(Scenes, BuilderValuesAreSeenInAwake) {
    Engine::Boot("first");
    // Read straight after Boot with no frame run, so Boot itself must build the scene and call
    // Awake.
    EXPECT_EQ(FindObjectOfType<Valued>()->seenInAwake, 5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "first");
}

TEST_F(Scenes, LoadHappensAtFrameEndAndKeepsPersistentObjects) {
    Engine::Boot("first");
    Engine::RunFrames(1);
    Ref<GameObject> local(GameObject::Find("local"));
    // Only a request: in the lines below the old scene is still active and its object alive.
    SceneManager::LoadScene("second");
    EXPECT_TRUE(local);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "first");
    Engine::RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "second");
    EXPECT_FALSE(local);
    ASSERT_NE(Keeper::instance, nullptr);
    // Both scenes build a keeper, and it is the one from the first scene that must remain.
    EXPECT_EQ(Keeper::instance->id, "k1");
    // The second scene's copy destroyed itself in Awake and got nothing more.
    Engine::RunFrames(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "k2.Start"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "k2.OnDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "k1.OnDestroy"), 0);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u); // kept keeper + "other"
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    Engine::Boot("first");
    LogCapture log;
    SceneManager::LoadScene("nowhere");
    // Gives the request its chance to be carried out, so the unchanged scene name means it was
    // really ignored.
    Engine::RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "first");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere"));
}

TEST_F(Scenes, StartupHookRunsAfterFirstAwakesBeforeStart) {
    Engine::AddStartupHook([] { calls.push_back("hook"); });
    Engine::Boot("first");
    Engine::RunFrames(1);
    SceneManager::LoadScene("second");
    Engine::RunFrames(1);
    // Valued writes nothing to the list, so the keeper and the hook fill these places.
    std::vector<std::string> expected{"k1.Awake", "hook", "k1.Start"};
    std::vector<std::string> got(calls.begin(), calls.begin() + 3);
    EXPECT_EQ(got, expected);
    // The second load must not run the hook again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hook"), 1);
}

TEST_F(Scenes, TemplatesAwakeAfterTheirBuilder) {
    Prefabs::Register("Thing", [](GameObject *root) {
        root->AddComponent<Valued>()->designerValue = 9;
        GameObject::Create("part", root->transform());
    });
    // The name and position are given to the root object; the child made by the builder is then
    // found by its relative path.
    GameObject *go = Prefabs::Instantiate("Thing", {1, 2, 3});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Thing(Clone)");
    EXPECT_EQ(go->GetComponent<Valued>()->seenInAwake, 9);
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NE(go->transform()->Find("part"), nullptr);
    LogCapture log;
    // An unregistered name gives null and an error that contains the name.
    EXPECT_EQ(Prefabs::Instantiate("Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(Scenes, EachLoadIsLoggedOnceWithTheSceneItLeaves) {
    LogCapture log;
    Engine::Boot("first");
    SceneManager::LoadScene("second");
    SceneManager::LoadScene("first"); // the last request of a frame is the one that happens
    Engine::RunFrames(1);
    SceneManager::LoadScene("second");
    Engine::RunFrames(1);
    std::vector<std::string> infos;
    for (auto &line : log.Lines())
        if (line.level == LogLevel::Info)
            infos.push_back(line.message);
    // Boot leaves no scene, so its line has no "leaving" part. The replaced request for "second"
    // logs nothing, and loading "first" from "first" counts as a real load.
    EXPECT_EQ(infos, (std::vector<std::string>{"Loading scene \"first\"", "Loading scene \"first\" (leaving \"first\")",
                                               "Loading scene \"second\" (leaving \"first\")"}));
}
