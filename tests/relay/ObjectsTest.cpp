/*
 * Checks how networked objects are created, called, streamed, handed over and destroyed among
 * clients in one room, over both link kinds. Each client's handlers write what happens to its
 * copies as text into a Scene, so a test can compare whole lists, order included. A caller's own
 * scene is compared straight after the call, while another client's scene needs a wait first. The
 * room's creator must be set up before the others, who join whatever room they find.
 */
#include <gtest/gtest.h>

#include "RelayHarness.h"

using wire::RpcTarget;
using wire::Value;

namespace {

// Binds every template to hooks that write what happens to each object into one event list.
struct Scene {
    std::vector<std::string> events;
    // Stands for the life of the scene component behind the hooks. Each set of hooks is guarded by
    // it, and a test resets it to play a component that is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    void Bind(RelayClient &client, const std::vector<std::string> &templates) {
        for (const auto &name : templates)
            client.SetInstantiateHandler(name, [this](const NetObject &o) {
                // The suffix tells the owner's copy from the one another client receives, so
                // "create Tank mine" and "create Tank" are different events.
                events.push_back("create " + o.templateName + (o.isMine ? " mine" : ""));
                ViewHooks hooks;
                hooks.guard = LifeGuard(alive);
                hooks.onRpc = [this](const RpcCall &c) {
                    std::string args;
                    for (const auto &a : c.args) {
                        args += " ";
                        // ToString writes the type as well, so an argument that changed its type
                        // on the way would fail the comparison: 25 appears as "int32(25)".
                        args += a.ToString();
                    }
                    events.push_back("rpc " + c.method + args);
                };
                hooks.onStream = [this](const wire::Value::Array &v, int32_t) {
                    // Records just the first value, and at() throws on an empty stream, so a test
                    // has to send at least one.
                    events.push_back("stream " + v.at(0).ToString());
                };
                hooks.onOwnerChanged = [this](int32_t owner, int32_t) {
                    events.push_back("owner " + std::to_string(owner));
                };
                // Copied because onDestroyed runs long after this handler has returned, when the
                // reference to the object may no longer hold.
                std::string name = o.templateName;
                hooks.onDestroyed = [this, name] { events.push_back("destroy " + name); };
                return hooks;
            });
    }
};

class Objects : public ::testing::TestWithParam<Link> {
protected:
    RelayHarness relay{GetParam()};
    Scene sceneA, sceneB, sceneC;
    const std::vector<std::string> templates = {"Tank", "Pen", "Bot", "Bullet", "Crate"};

    // Handlers are bound before the client enters a room, since a joiner is sent the objects
    // already there and needs a handler to create them. Pass create for the first player; the
    // later ones then have one room to join at random.
    RelayClient &Player(const std::string &name, Scene &scene, bool create) {
        RelayClient &client = relay.AddClient(name);
        scene.Bind(client, templates);
        EXPECT_TRUE(relay.Connect(client));
        EXPECT_TRUE(create ? relay.CreateRoom(client) : relay.JoinRandom(client));
        return client;
    }
};

} // namespace

TEST_P(Objects, CreatorsObjectExistsAtOnceAndReachesTheOthers) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    int32_t tank = a.Instantiate("Tank", {1, 0, 2}, {0, 1, 0, 0}, 0, {Value(3)});
    // An id of 0 means that the object was not created, as the refused room object below shows.
    ASSERT_NE(tank, 0);
    // Read without a wait: the creator's copy is made inside Instantiate, before the relay has
    // answered.
    EXPECT_EQ(sceneA.events, (std::vector<std::string>{"create Tank mine"}));
    ASSERT_TRUE(relay.WaitFor([&] { return b.FindView(tank) != nullptr; }));
    const NetObject *seen = b.FindView(tank);
    EXPECT_EQ(seen->ownerActor, a.LocalActor());
    EXPECT_FALSE(seen->isMine);
    EXPECT_FALSE(seen->isRoomObject);
    EXPECT_EQ(seen->position, (wire::Vec3{1, 0, 2}));
    EXPECT_EQ(seen->data, (wire::Value::Array{Value(3)}));
    EXPECT_EQ(sceneB.events, (std::vector<std::string>{"create Tank"}));
    // Only the master creates room objects.
    LogCapture capture;
    // The refusal happens on b itself, so the return value and the logged error can be checked at
    // once.
    EXPECT_EQ(b.InstantiateRoomObject("Bot", {}, {}), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "only the master client"));
}

TEST_P(Objects, CallToAllRunsOnTheSenderAtOnceAndCallToOthersDoesNot) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    int32_t tank = b.Instantiate("Tank", {}, {});
    ASSERT_TRUE(relay.WaitFor([&] { return a.FindView(tank) != nullptr; }));
    // Drops the create events, so that the counts below cover the calls alone.
    sceneA.events.clear();
    sceneB.events.clear();
    // A shooter calls on the victim's tank, which it does not own.
    ASSERT_TRUE(a.Rpc(tank, "TakeDamage", RpcTarget::All, {Value(25), Value(-999)}));
    EXPECT_EQ(sceneA.events, (std::vector<std::string>{"rpc TakeDamage int32(25) int32(-999)"}));
    ASSERT_TRUE(a.Rpc(tank, "ThrowObjByPlayerRpc", RpcTarget::Others, {Value(wire::Vec3{0, 0, 1})}));
    // Still the one event from the call to All; a call to Others must leave the sender's list as
    // it was.
    EXPECT_EQ(sceneA.events.size(), 1u);
    ASSERT_TRUE(relay.WaitFor([&] { return sceneB.events.size() == 2; }));
    EXPECT_EQ(sceneB.events, (std::vector<std::string>{"rpc TakeDamage int32(25) int32(-999)",
                                                       "rpc ThrowObjByPlayerRpc vector(0, 0, 1)"}));
}

// Sends five kinds of message in turn and expects them on the other side as one list. Twenty
// rounds of five events, after the tank's creation, make 101 entries.
TEST_P(Objects, OneSendersCallsPropertiesAndObjectsArriveInSendOrder) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    // Writes property changes into the same list as the object hooks. With separate lists their
    // order relative to each other could not be checked.
    struct PropLog : RelayListener {
        std::vector<std::string> *events;
        void OnRoomPropertiesChanged(const wire::PropertyMap &c) override {
            events->push_back("prop " + wire::ToString(c));
        }
    } props;
    props.events = &sceneB.events;
    b.AddListener(&props);
    int32_t tank = a.Instantiate("Tank", {}, {});
    std::vector<std::string> expected = {"create Tank"};
    for (int i = 0; i < 20; ++i) {
        int32_t bullet = a.Instantiate("Bullet", {}, {});
        a.Rpc(tank, "SetBuff", RpcTarget::Others, {Value(i)});
        a.SetRoomProperties({{"n", Value(i)}});
        a.SendStream(bullet, {Value(float(i))});
        a.Destroy(bullet);
        expected.insert(expected.end(), {"create Bullet", "rpc SetBuff int32(" + std::to_string(i) + ")",
                                         "prop {n: int32(" + std::to_string(i) + ")}",
                                         "stream float(" + std::to_string(i) + ")", "destroy Bullet"});
    }
    // Waits with >= so that a surplus event cannot hang the wait; it then shows up in the
    // comparison.
    ASSERT_TRUE(relay.WaitFor([&] { return sceneB.events.size() >= expected.size(); }));
    EXPECT_EQ(sceneB.events, expected);
    // The listener is a local of this test while the client lives on in the fixture, so it must be
    // taken off before it goes out of scope.
    b.RemoveListener(&props);
}

TEST_P(Objects, LeaversObjectsGoWithItAndRoomObjectsStay) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    RelayClient &c = Player("c", sceneC, false);
    // Works because a created the room and is its master. Tanks are tied to the player who made
    // them, whereas this object belongs to the room.
    int32_t bot = a.InstantiateRoomObject("Bot", {}, {});
    int32_t tankA = a.Instantiate("Tank", {}, {});
    int32_t tankB = b.Instantiate("Tank", {}, {});
    ASSERT_NE(bot, 0);
    ASSERT_TRUE(relay.WaitFor([&] { return c.FindView(bot) && c.FindView(tankA) && c.FindView(tankB); }));
    EXPECT_FALSE(c.IsMine(bot));
    a.LeaveRoom();
    ASSERT_TRUE(relay.WaitFor([&] { return !c.FindView(tankA) && !b.FindView(tankA); }));
    EXPECT_NE(c.FindView(bot), nullptr);
    EXPECT_NE(c.FindView(tankB), nullptr);
    // The bot follows the master role: b is the new master and drives it.
    EXPECT_TRUE(b.IsMine(bot));
    EXPECT_FALSE(c.IsMine(bot));
    EXPECT_TRUE(b.SendStream(bot, {Value(1)}));
    // Goes beyond b's own view of its role: c receives the stream, so the relay too accepts b as
    // the one who drives the bot.
    ASSERT_TRUE(relay.WaitFor([&] { return !c.FindView(bot)->lastStream.empty(); }));
    EXPECT_EQ(relay.LogOf("c").back(), "destroyed Tank");
    EXPECT_EQ(sceneA.events.back(), "destroy Tank") << "the leaver's own scene copies end too";
}

TEST_P(Objects, JoinerGetsCachedObjectsInCreationOrderWithCurrentOwners) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    int32_t tank = a.Instantiate("Tank", {}, {});
    int32_t pen = a.Instantiate("Pen", {}, {});
    int32_t crate = a.InstantiateRoomObject("Crate", {}, {});
    // Created and destroyed before c joins, so c must never hear of it.
    int32_t gone = a.Instantiate("Bullet", {}, {});
    a.Destroy(gone);
    a.TransferOwnership(crate, b.LocalActor());
    // The handover must have gone through the relay before c joins, or c could be sent the crate
    // with its old owner.
    ASSERT_TRUE(relay.WaitFor([&] { return b.IsMine(crate); }));
    RelayClient &c = Player("c", sceneC, false);
    ASSERT_TRUE(relay.WaitFor([&] { return sceneC.events.size() == 3; }));
    // No owner event follows the creations: c gets the crate with its current owner already in it.
    EXPECT_EQ(sceneC.events, (std::vector<std::string>{"create Tank", "create Pen", "create Crate"}));
    EXPECT_EQ(c.FindView(crate)->ownerActor, b.LocalActor());
    EXPECT_TRUE(c.FindView(crate)->ownershipTransferred);
    EXPECT_TRUE(c.FindView(crate)->isRoomObject);
    EXPECT_NE(c.FindView(tank), nullptr);
    EXPECT_NE(c.FindView(pen), nullptr);
    EXPECT_EQ(c.FindView(gone), nullptr);
}

TEST_P(Objects, OnlyTheControllerDestroysStreamsOrHandsOver) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    int32_t tank = a.Instantiate("Tank", {}, {});
    ASSERT_TRUE(relay.WaitFor([&] { return b.FindView(tank) != nullptr; }));
    LogCapture capture;
    // These three calls are refused on b at once and return false, so no wait is needed before
    // looking at a's copy.
    EXPECT_FALSE(b.Destroy(tank));
    EXPECT_FALSE(b.SendStream(tank, {Value(1)}));
    EXPECT_FALSE(b.TransferOwnership(tank, b.LocalActor()));
    EXPECT_NE(a.FindView(tank), nullptr);
    EXPECT_GE(capture.Count(LogLevel::Warning), 2);
    ASSERT_TRUE(a.TransferOwnership(tank, b.LocalActor()));
    // The giver drops control as soon as it hands over, without waiting for the relay to confirm.
    EXPECT_FALSE(a.IsMine(tank));
    ASSERT_TRUE(relay.WaitFor([&] { return b.IsMine(tank); }));
    // b joined second and so is actor 2.
    EXPECT_EQ(sceneB.events.back(), "owner 2");
    EXPECT_TRUE(b.Destroy(tank));
    EXPECT_TRUE(relay.WaitFor([&] { return a.FindView(tank) == nullptr; }));
}

TEST_P(Objects, HooksOfADestroyedComponentAreSkipped) {
    RelayClient &a = Player("a", sceneA, true);
    RelayClient &b = Player("b", sceneB, false);
    int32_t tank = a.Instantiate("Tank", {}, {});
    ASSERT_TRUE(relay.WaitFor([&] { return b.FindView(tank) != nullptr; }));
    sceneB.alive.reset(); // the scene object on b was destroyed by a scene load
    a.Rpc(tank, "SayToChat", RpcTarget::All, {Value(2)});
    a.Destroy(tank);
    ASSERT_TRUE(relay.WaitFor([&] { return b.FindView(tank) == nullptr; }));
    // The copy itself is gone from b, yet neither the call nor the destruction was written: the
    // guard stops the hooks, not the bookkeeping of the object.
    EXPECT_EQ(sceneB.events, (std::vector<std::string>{"create Tank"}));
}

INSTANTIATE_TEST_SUITE_P(Links, Objects, ::testing::Values(Link::InProcess, Link::Tcp),
                         [](const auto &info) { return info.param == Link::Tcp ? "Tcp" : "InProcess"; });
