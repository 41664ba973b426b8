/*
 * Checks the order and number of lifecycle calls on components, and how objects are activated,
 * destroyed, found, messaged and parented. A recording component appends its id and the callback's
 * name to one shared list, and the tests step the engine and then compare or count the entries.
 * Destruction has two stages on which many checks rest: an object destroyed during a frame stays
 * reachable through its handle until the frame ends, but is already left out of updates and
 * component lookups.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"

namespace {
// Shared by the recorders and outlives each fixture, so SetUp has to empty it before a test body
// starts.
std::vector<std::string> calls;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string id = "r") : id(std::move(id)) {}
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// Matches the whole entry, so id and callback must both be right: "a.Update" does not count
// "a.FixedUpdate".
int Count(const std::string &call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class Lifecycle : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    EngineContext ctx;
};
} // namespace

TEST_F(Lifecycle, AwakeThenEnableThenStartOnceThenUpdates) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    Engine::RunFrames(3);
    // Copies the first three entries, which needs at least three calls to have been recorded;
    // later ones are checked by count, not order.
    std::vector<std::string> firstFrame(calls.begin(), calls.begin() + 3);
    EXPECT_EQ(firstFrame, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start"}));
    EXPECT_EQ(Count("a.Start"), 1);
    EXPECT_EQ(Count("a.Update"), 3);
    EXPECT_EQ(Count("a.LateUpdate"), 3);
    // 3 frames of 1/60 s hold two full fixed steps of 0.02 s.
    EXPECT_EQ(Count("a.FixedUpdate"), 2);
}

TEST_F(Lifecycle, InactiveObjectsAwakeOnlyWhenActivated) {
    GameObject *go = GameObject::Create("a");
    go->SetActive(false);
    // Added while the object is inactive, so Awake and OnEnable are held back, and two frames pass
    // without a single entry.
    go->AddComponent<Recorder>("a");
    Engine::RunFrames(2);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    Engine::RunFrames(1);
    EXPECT_EQ(Count("a.Awake"), 1);
    EXPECT_EQ(Count("a.Start"), 1);
    go->SetActive(false);
    // No frame has run since SetActive(false), so OnDisable must be called from within it.
    EXPECT_EQ(Count("a.OnDisable"), 1);
    Engine::RunFrames(1);
    // Of the four frames run, the object was active in one, hence one Update.
    EXPECT_EQ(Count("a.Update"), 1);
}

TEST_F(Lifecycle, DestroyedObjectsGetNoFurtherCalls) {
    GameObject *go = GameObject::Create("a");
    auto *child = GameObject::Create("child", go->transform());
    child->AddComponent<Recorder>("c");
    go->AddComponent<Recorder>("a");
    Ref<GameObject> ref(go);
    Ref<Recorder> childRef(child->GetComponent<Recorder>());
    Engine::RunFrames(1);
    // Destroys the parent alone; the child and its component have to go with it, as childRef and
    // c.OnDestroy show.
    Object::Destroy(go);
    EXPECT_TRUE(ref); // the object goes at the end of the frame
    Engine::RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Count("a.OnDestroy"), 1);
    EXPECT_EQ(Count("c.OnDestroy"), 1);
    // Taken after the frame that removed the object, so a later rise would mean calls to a dead
    // component.
    int updates = Count("a.Update");
    Engine::RunFrames(3);
    EXPECT_EQ(Count("a.Update"), updates);
    EXPECT_EQ(Engine::ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyedThisFrameIsNotUpdatedAgain) {
    struct Killer : Component {
        GameObject *victim = nullptr;
        void Update() override { Object::Destroy(victim); }
    };
    // The killer updates first, so the victim is already on its way out when its turn comes.
    auto *killer = GameObject::Create("killer")->AddComponent<Killer>();
    GameObject *victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>("v");
    killer->victim = victim;
    // One frame and no more: victim is a raw pointer, and a second Update would hand Destroy an
    // object that is already gone.
    Engine::RunFrames(1);
    EXPECT_EQ(Count("v.Update"), 0);
    EXPECT_EQ(Count("v.OnDestroy"), 1);
}

TEST_F(Lifecycle, DelayedDestroyFollowsScaledTime) {
    GameObject *go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 1.0f);
    // 0.9 s falls short of the 1.0 s delay; the next 0.2 s brings the total to 1.1 s and past it.
    Engine::RunFor(0.9f);
    EXPECT_TRUE(ref);
    Engine::RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, HandleToDestroyedObjectThrowsAndTheFrameGoesOn) {
    struct User : Component {
        Ref<GameObject> target;
        int updates = 0;
        void Update() override {
            // Counted before the handle is used, so an Update that fails on the next line still
            // shows up in the total.
            ++updates;
            target->SetActive(true);
        }
    };
    GameObject *target = GameObject::Create("target");
    auto *user = GameObject::Create("user")->AddComponent<User>();
    user->target = target;
    GameObject::Create("other")->AddComponent<Recorder>("o");
    Object::Destroy(target);
    LogCapture log;
    // The target goes at the end of the first frame, so in the second the handle is dead. Both
    // components must still reach 2 updates: the error ends neither the frame nor the failing
    // component.
    Engine::RunFrames(2);
    EXPECT_EQ(user->updates, 2);
    EXPECT_EQ(Count("o.Update"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "destroyed"));
}

TEST_F(Lifecycle, SendMessageNeedsAReceiver) {
    struct Target : Component {
        int got = 0;
        void Awake() override {
            // The handler is bound to int, so a message of the same name with a string is refused
            // and got keeps its 7.
            OnMessage<int>("SetTarget", [this](int v) { got = v; });
        }
    };
    GameObject *go = GameObject::Create("a");
    auto *t = go->AddComponent<Target>();
    // No frame has run yet; the handler is there because AddComponent on an active object calls
    // Awake at once.
    go->SendMessage("SetTarget", 7);
    EXPECT_EQ(t->got, 7);
    LogCapture log;
    go->SendMessage("Missing", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Missing has no receiver"));
    go->SendMessage("SetTarget", std::string("wrong type"));
    EXPECT_EQ(t->got, 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "wrong type"));
}

TEST_F(Lifecycle, FindByNamePathAndType) {
    GameObject *canvas = GameObject::Create("Canvas");
    GameObject *windows = GameObject::Create("Windows over", canvas->transform());
    GameObject *blank = GameObject::Create("blank", windows->transform());
    blank->AddComponent<Recorder>("b");
    EXPECT_EQ(GameObject::Find("blank"), blank);
    EXPECT_EQ(GameObject::Find("Canvas/Windows over/blank"), blank);
    // The path is relative to the transform it is called on, so "Canvas" is left out here.
    EXPECT_EQ(canvas->transform()->Find("Windows over/blank"), blank->transform());
    EXPECT_EQ(canvas->transform()->Find("Windows over/none"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), blank->GetComponent<Recorder>());
    // Only the middle object is switched off. That hides blank from the global searches, though
    // its own active flag was not touched.
    windows->SetActive(false);
    EXPECT_EQ(GameObject::Find("blank"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(canvas->transform()->Find("Windows over/blank"), blank->transform()); // inactive too
    LogCapture log;
    EXPECT_EQ(canvas->transform()->GetChild(5), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(Lifecycle, HierarchyKeepsWorldPoseAndSiblingOrder) {
    GameObject *parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject *child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // The parent's 90 degree turn about y takes local (0, 0, 1) to (1, 0, 0), and its position
    // adds 10: (11, 0, 0).
    EXPECT_EQ(child->transform()->position(), Vector3(11, 0, 0));
    EXPECT_EQ(child->transform()->forward(), Vector3::right());
    // Detaching must rewrite the local pose so that the world pose stays as it was.
    child->transform()->SetParent(nullptr);
    EXPECT_EQ(child->transform()->position(), Vector3(11, 0, 0));
    GameObject *a = GameObject::Create("a", parent->transform());
    GameObject *b = GameObject::Create("b", parent->transform());
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
    // The first child was detached above, so a and b are the only siblings and a slides from 0 to
    // 1.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    LogCapture log;
    // a is a child of parent, so this would close a loop in the hierarchy. It is refused with an
    // error and parent stays a root.
    parent->transform()->SetParent(a->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
    child->transform()->LookAt(Vector3(11, 0, 5));
    EXPECT_EQ(child->transform()->forward(), Vector3::forward());
}

TEST_F(Lifecycle, ResetHooksRunAfterObjectsGoAndStayRegistered) {
    // The hook captures nothing and stays registered, so what it writes to must be static and
    // outlive the test body.
    static int runs = 0;
    // Starts at a value that cannot pass for 0, so the last check fails if the hook did not run.
    static size_t objectsAtHook = 99;
    runs = 0;
    Engine::AddResetHook([] {
        ++runs;
        objectsAtHook = Engine::ObjectCount();
    });
    GameObject::Create("a")->AddComponent<Recorder>();
    Engine::Reset();
    Engine::Reset();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(objectsAtHook, 0u);
}

namespace {
// A base and a derived component, to show that a lookup by base type finds the derived one.
struct Shape : Component {};
struct Square : Shape {};
} // namespace

// Lookups are remembered per object, so each change of its components must show at once.
TEST_F(Lifecycle, ComponentLookupFollowsAddAndDestroyWithinTheFrame) {
    GameObject *go = GameObject::Create("thing");
    // Also makes the object remember a miss, which the AddComponent below has to undo.
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    Square *first = go->AddComponent<Square>();
    EXPECT_EQ(go->GetComponent<Shape>(), first);
    EXPECT_EQ(first->GetComponent<Square>(), first);
    Object::Destroy(first);
    // The component is not gone until the frame ends, but lookups must skip it as soon as it is
    // marked.
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    Square *second = go->AddComponent<Square>();
    EXPECT_EQ(go->GetComponent<Shape>(), second);
    Engine::RunFrames(1);
    EXPECT_EQ(go->GetComponent<Square>(), second);
    // One frame later the first Square has been removed, so second stands alone in the list.
    EXPECT_EQ(go->GetComponents<Shape>().size(), 1u);
    Object::Destroy(second, 0.5f);
    Engine::RunFor(1.0f);
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
}
