/*
 * Checks a client that works without a network. In offline mode it hosts the room itself, with the
 * local player as master; outside that mode, a client without a transport must fail to connect and
 * report it. Listener events come through the main-thread queue, so a test pumps before it reads
 * them. The fixture installs its client as the shared one and puts the previous one back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "relay/Relay.h"

using wire::Value;

namespace {

struct Events : RelayListener {
    std::vector<std::string> seen;
    void OnConnectedToMaster() override { seen.push_back("connected"); }
    void OnJoinedRoom() override { seen.push_back("joined"); }
    void OnLeftRoom() override { seen.push_back("left"); }
    void OnDisconnectedFromRelay() override { seen.push_back("disconnected"); }
    void OnRoomPropertiesChanged(const wire::PropertyMap &c) override { seen.push_back("room " + wire::ToString(c)); }
};

class Offline : public ::testing::Test {
protected:
    double now = 40.0;
    // The clock reads the fixture's now at each call, so moving it from 40 to 43 moves ServerTime
    // along.
    std::shared_ptr<RelayClient> client = std::make_shared<RelayClient>([this] { return now; });
    std::shared_ptr<RelayClient> previous;
    Events events;

    void SetUp() override {
        // The queue is shared by the whole process, so work left by another test is dropped before
        // this client is installed.
        MainThreadQueue::Clear();
        previous = Relay::Install(client);
        client->AddListener(&events);
    }
    void TearDown() override {
        Relay::Install(previous);
        MainThreadQueue::Clear();
    }
    // Dispatches several rounds, so that work queued during one round gets its turn in a later
    // one.
    void Pump() {
        for (int i = 0; i < 5; ++i)
            MainThreadQueue::Dispatch();
    }
};

} // namespace

TEST_F(Offline, TutorialRoomIsLocalWithTheLocalPlayerAsMaster) {
    RelayClient &relay = Relay::Client();
    EXPECT_EQ(&relay, client.get());
    relay.SetOfflineMode(true);
    Pump();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"connected"}));
    RoomOptions options;
    options.isOpen = false;
    options.maxPlayers = 1;
    options.customRoomProperties = {{"MatchName", Value("Tutorial")}, {"isForGunTest", Value("false")}};
    ASSERT_TRUE(relay.CreateRoom("", options));
    Pump();
    ASSERT_TRUE(relay.InRoom());
    EXPECT_TRUE(relay.IsMasterClient());
    EXPECT_EQ(relay.CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(relay.CurrentRoom()->customProperties.at("isForGunTest"), Value("false"));
    EXPECT_FALSE(relay.CurrentRoom()->isOpen);
    EXPECT_DOUBLE_EQ(relay.ServerTime(), 40.0);
    now = 43.0;
    EXPECT_DOUBLE_EQ(relay.ServerTime(), 43.0);

    int rpcs = 0;
    relay.SetInstantiateHandler("Bot", [&](const NetObject &o) {
        EXPECT_TRUE(o.isMine);
        ViewHooks hooks;
        hooks.onRpc = [&](const RpcCall &c) { rpcs += c.args.at(0).Or<int32_t>(0); };
        return hooks;
    });
    int32_t bot = relay.InstantiateRoomObject("Bot", {-8, 0, 0}, {});
    ASSERT_NE(bot, 0);
    EXPECT_TRUE(relay.IsMine(bot));
    relay.Rpc(bot, "TakeDamage", wire::RpcTarget::All, {Value(10)});
    relay.Rpc(bot, "TakeDamage", wire::RpcTarget::Others, {Value(100)});
    // The call to All ran here within Rpc, without a pump. The one to Others found nobody else in
    // the room, so the sum is 10 and not 110.
    EXPECT_EQ(rpcs, 10);

    events.seen.clear();
    relay.SetRoomProperties({{"Turns", Value(2)}});
    relay.AddRoomInt("Turns", -1);
    Pump();
    // 2 - 1 = 1, and each of the two writes is reported as its own change.
    EXPECT_EQ(relay.CurrentRoom()->customProperties.at("Turns"), Value(1));
    EXPECT_EQ(events.seen.front(), "room {Turns: int32(2)}");
    EXPECT_EQ(events.seen.back(), "room {Turns: int32(1)}");

    events.seen.clear();
    relay.Disconnect();
    Pump();
    // Disconnecting inside a room first leaves it, and listeners hear of the two in that order.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"left", "disconnected"}));
    EXPECT_EQ(relay.FindView(bot), nullptr);
}

TEST_F(Offline, JoinRandomMakesARoomAndManyObjectsGetIds) {
    client->SetOfflineMode(true);
    Pump();
    // Nobody has created a room, so the random join has to make one.
    ASSERT_TRUE(client->JoinRandomRoom({}, 0));
    Pump();
    ASSERT_TRUE(client->InRoom());
    std::set<int32_t> ids;
    for (int i = 0; i < 2500; ++i) {
        // The set swallows duplicates, so a final size of 2500 proves that no id was given twice.
        // Finding no 0 among them proves that no creation was refused for want of an id.
        ids.insert(client->Instantiate("Bullet", {}, {}));
        if (i % 100 == 0)
            Pump(); // the next block of ids arrives like any reply
    }
    EXPECT_EQ(ids.size(), 2500u);
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(Offline, WithoutATransportConnectFailsAndSaysSo) {
    struct Failed : RelayListener {
        int count = 0;
        void OnFailedToConnectToRelay(const std::string &) override { ++count; }
    } failed;
    client->AddListener(&failed);
    LogCapture capture;
    // Fails at once through the return value, while the listener hears of it only after a pump,
    // and exactly once.
    EXPECT_FALSE(client->Connect("1.0"));
    Pump();
    EXPECT_EQ(failed.count, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no transport"));
}
