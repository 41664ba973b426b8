/*
 * Checks room behaviour as clients see it: matchmaking, property writes, master hand-over, teams,
 * scene loading and disconnects. Each test is instantiated for both kinds of link and gets its own
 * harness, so rooms and actor numbers start afresh. A test acts on a client, checks what must hold
 * before any pumping, then waits until the other clients have caught up. Comparing whole log
 * sequences also catches events that are surplus or out of order.
 */
#include <gtest/gtest.h>

#include "RelayHarness.h"

using wire::PropertyMap;
using wire::Value;

namespace {

class Rooms : public ::testing::TestWithParam<Link> {
protected:
    // GoogleTest builds a new fixture for every test and parameter, so no server, client or log
    // line carries over.
    RelayHarness relay{GetParam()};

    // A connected client in a fresh room of its own.
    RelayClient &Creator(const std::string &name, const RoomOptions &options = {}) {
        // ASSERT macros need a function that returns void, so this helper uses EXPECT: a failed
        // connect or create is reported, but the test still goes on with the returned client.
        RelayClient &client = relay.AddClient(name);
        EXPECT_TRUE(relay.Connect(client));
        EXPECT_TRUE(relay.CreateRoom(client, options));
        return client;
    }
    // JoinRandom returns true only after the clients already in that room know the new actor, so a
    // test can use the newcomer from either side straight away.
    RelayClient &Joiner(const std::string &name, const PropertyMap &expected = {}, uint8_t maxPlayers = 0) {
        RelayClient &client = relay.AddClient(name);
        EXPECT_TRUE(relay.Connect(client));
        EXPECT_TRUE(relay.JoinRandom(client, expected, maxPlayers));
        return client;
    }
};

// Both properties are listed for the lobby because a random join can filter only on listed keys. A
// case that needs a hidden key shortens the list afterwards.
RoomOptions Match(const std::string &name, int32_t group, uint8_t maxPlayers = 2) {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{"MatchName", Value(name)}, {"MatchmakingGroup", Value(group)}};
    options.customRoomPropertiesForLobby = {"MatchName", "MatchmakingGroup"};
    return options;
}

} // namespace

// Each row pairs one room with one join request. An expectedMax of 0 accepts a room of any size,
// while 2 does not match a room made for 8. Filter values must agree in type as well as number:
// int64 3 does not find a room whose group is int32 3.
TEST_P(Rooms, RandomJoinMatchesLobbyPropertiesSizeAndVersion) {
    struct Case {
        const char *name;
        RoomOptions room;
        bool close;
        std::string joinerVersion;
        PropertyMap expected;
        uint8_t expectedMax;
        bool joins;
    } cases[] = {
        {"equal filter",
         Match("team", 3, 8),
         false,
         "1.0",
         {{"MatchName", Value("team")}, {"MatchmakingGroup", Value(3)}},
         8,
         true},
        {"no filter, any size", Match("team", 3, 8), false, "1.0", {}, 0, true},
        {"other group", Match("team", 3, 8), false, "1.0", {{"MatchmakingGroup", Value(4)}}, 8, false},
        {"same number, other type",
         Match("team", 3, 8),
         false,
         "1.0",
         {{"MatchmakingGroup", Value(int64_t(3))}},
         8,
         false},
        {"other size", Match("team", 3, 8), false, "1.0", {{"MatchName", Value("team")}}, 2, false},
        {"closed room", Match("team", 3, 8), true, "1.0", {}, 0, false},
        {"other version", Match("team", 3, 8), false, "2.0", {}, 0, false},
        {"key not lobby-visible",
         [] {
             // The filter value 0 equals the room's real group, so the join can fail only because
             // that key is not listed for the lobby.
             auto o = Match("1x1", 0);
             o.customRoomPropertiesForLobby = {"MatchName"};
             return o;
         }(),
         false,
         "1.0",
         {{"MatchmakingGroup", Value(0)}},
         0,
         false},
        {"invisible room",
         [] {
             auto o = Match("1x1", 0);
             o.isVisible = false;
             return o;
         }(),
         false,
         "1.0",
         {},
         0,
         false},
    };
    for (const auto &c : cases) {
        // A new harness for each row keeps the rooms of earlier rows from satisfying a join that
        // should fail.
        RelayHarness h(GetParam());
        RelayClient &creator = h.AddClient("creator");
        ASSERT_TRUE(h.Connect(creator));
        ASSERT_TRUE(h.CreateRoom(creator, c.room));
        if (c.close)
            creator.SetRoomOpen(false);
        RelayClient &joiner = h.AddClient("joiner");
        ASSERT_TRUE(h.Connect(joiner, c.joinerVersion));
        EXPECT_EQ(h.JoinRandom(joiner, c.expected, c.expectedMax), c.joins) << c.name;
        if (!c.joins) {
            // JoinRandom also returns false when nothing arrives in time, so the last log line is
            // needed to prove that the server answered with a refusal.
            EXPECT_EQ(h.LogOf("joiner").back(), "random failed 2") << c.name;
        }
    }
}

TEST_P(Rooms, RandomJoinSkipsFullRoomsAndTakesTheOldestMatch) {
    // With a limit of 1 the creator alone fills this room. It is also the oldest, so a search by
    // age that ignored free places would pick it.
    RelayClient &full = Creator("full", Match("1x1", 0, 1));
    RelayClient &older = Creator("older", Match("1x1", 0));
    Creator("newer", Match("1x1", 0));
    RelayClient &joiner = Joiner("joiner", {{"MatchName", Value("1x1")}});
    // Both "older" and "newer" have one free place and the same properties, which leaves age as
    // the only thing to decide between them.
    EXPECT_EQ(joiner.CurrentRoom()->name, older.CurrentRoom()->name);
    EXPECT_NE(joiner.CurrentRoom()->name, full.CurrentRoom()->name);
    // Now "older" is full too (2 of 2): the next joiner lands in "newer".
    RelayClient &second = Joiner("second", {{"MatchName", Value("1x1")}});
    EXPECT_NE(second.CurrentRoom()->name, older.CurrentRoom()->name);
}

TEST_P(Rooms, ServerNamesRoomsAndRefusesATakenName) {
    // Creator passes no room name, so the server has to invent one, and a different one for each
    // room.
    RelayClient &a = Creator("a");
    RelayClient &b = Creator("b");
    EXPECT_FALSE(a.CurrentRoom()->name.empty());
    EXPECT_NE(a.CurrentRoom()->name, b.CurrentRoom()->name);
    RelayClient &c = relay.AddClient("c");
    ASSERT_TRUE(relay.Connect(c));
    // The result is not checked here because the refusal is reported later, through the listener.
    c.CreateRoom(a.CurrentRoom()->name, {});
    // The first line in c's log is "connected", so the wait goes on until something newer is last.
    // The check for an empty log must come first, since back() needs an element.
    ASSERT_TRUE(relay.WaitFor([&] { return !relay.LogOf("c").empty() && relay.LogOf("c").back() != "connected"; }));
    EXPECT_EQ(relay.LogOf("c").back(), "create failed 3");
    EXPECT_FALSE(c.InRoom());
}

TEST_P(Rooms, JoinerGetsTheSnapshotWithoutChangeNotifications) {
    RelayClient &a = Creator("a", Match("team", 1, 8));
    a.SetRoomProperties({{"st", Value(123.5)}, {"Turns", Value(16)}});
    a.SetLocalPlayerProperties({{"Region", Value("EN")}});
    RelayClient &b = relay.AddClient("b");
    ASSERT_TRUE(relay.Connect(b));
    // Set before b is in a room, these properties have to travel with its join instead of as a
    // change afterwards.
    b.SetLocalPlayerProperties({{"IconID", Value(4)}});
    ASSERT_TRUE(relay.JoinRandom(b));
    const RoomState *room = b.CurrentRoom();
    EXPECT_EQ(room->customProperties.at("st"), Value(123.5));
    EXPECT_EQ(room->customProperties.at("Turns"), Value(16));
    EXPECT_EQ(room->masterActor, a.LocalActor());
    EXPECT_EQ(b.FindPlayer(a.LocalActor())->customProperties.at("Region"), Value("EN"));
    EXPECT_EQ(b.FindPlayer(a.LocalActor())->nickName, "a");
    EXPECT_EQ(b.LocalPlayer()->customProperties.at("IconID"), Value(4));
    // The exact list shows that a's existing properties came as part of the join: a "room" or
    // "player" line here would mean they were announced as changes.
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"connected", "joined"}));
    ASSERT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 2; }));
    EXPECT_EQ(a.FindPlayer(b.LocalActor())->customProperties.at("IconID"), Value(4));
    // "entered 2" is still the last line, so b's IconID reached a together with the new player and
    // not as a separate change.
    EXPECT_EQ(relay.LogOf("a").back(), "entered 2");
}

// Actors are numbered in order of entry, so a, b and c are 1, 2 and 3. When 1 leaves, 2 is the
// lowest remaining and must become master before the leave is announced.
TEST_P(Rooms, MasterLeavingHandsTheRoleToTheLowestActorBeforeTheLeave) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    RelayClient &c = Joiner("c");
    ASSERT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 3; }));
    a.SetLocalPlayerProperties({{"Alive", Value(1)}});
    // Each member's copy arrives on its own connection: both must have it before the log is cleared, or b's
    // may land after the clear and read as part of the leave.
    ASSERT_TRUE(relay.WaitFor([&] {
        return b.FindPlayer(1)->customProperties.contains("Alive") &&
               c.FindPlayer(1)->customProperties.contains("Alive");
    }));

    // The leaver's last properties are readable while its leave is handled.
    struct LeaveReader : RelayListener {
        RelayClient *client;
        Value seen;
        void OnRoomPlayerLeft(const PlayerState &p) override {
            // This listener is still attached when c leaves later. Without the check, at() would
            // throw for actor 3, which has no "Alive" property.
            if (p.actorNumber != 1)
                return;
            seen = p.customProperties.at("Alive");
            // The hand-over is already complete inside the leave callback, so game code there can
            // act as the new master.
            EXPECT_TRUE(client->IsMasterClient());
        }
    } reader;
    reader.client = &b;
    b.AddListener(&reader);
    relay.log.clear();
    a.LeaveRoom();
    ASSERT_TRUE(
        relay.WaitFor([&] { return c.CurrentRoom()->PlayerCount() == 2 && b.CurrentRoom()->PlayerCount() == 2; }));
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"master 2", "player left 1"}));
    EXPECT_EQ(relay.LogOf("c"), (std::vector<std::string>{"master 2", "player left 1"}));
    EXPECT_EQ(reader.seen, Value(1));
    EXPECT_TRUE(b.IsMasterClient());
    EXPECT_FALSE(c.IsMasterClient());
    EXPECT_TRUE(b.LocalPlayer()->isMasterClient);
    ASSERT_TRUE(relay.WaitFor([&] { return !relay.LogOf("a").empty(); }));
    // The leaver hears only of its own exit, not of the master change that follows from it.
    EXPECT_EQ(relay.LogOf("a"), (std::vector<std::string>{"left"}));
    // A non-master leaving changes no master.
    relay.log.clear();
    c.LeaveRoom();
    ASSERT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->PlayerCount() == 1; }));
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"player left 3"}));
    // The reader lives on this test's stack while the client belongs to the fixture, so it must be
    // detached before it goes out of scope.
    b.RemoveListener(&reader);
}

TEST_P(Rooms, PropertyWriteTakesEffectLocallyAtOnceAndReachesTheOthers) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    relay.log.clear();
    ASSERT_TRUE(a.SetRoomProperties({{"st", Value(5.5)}, {"Turns", Value(17)}}));
    // Before any pumping: the writer's copy and its notification.
    EXPECT_EQ(a.CurrentRoom()->customProperties.at("st"), Value(5.5));
    // One call with two keys gives one notification, not one for each key.
    EXPECT_EQ(relay.LogOf("a").size(), 1u);
    ASSERT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->HasProperty("Turns"); }));
    // Both keys also reach b in a single change. The text lists Turns before st, although they
    // were written the other way round.
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"room {Turns: int32(17), st: double(5.5)}"}));
    // Null removes; another player's property may be written (a kill credited by the victim).
    ASSERT_TRUE(b.SetRoomProperties({{"st", Value()}}));
    ASSERT_TRUE(b.SetPlayerProperties(a.LocalActor(), {{"Kills", Value(1)}}));
    // b sent the removal of st before the write of Kills, so once Kills has arrived at a the
    // removal has been applied too.
    ASSERT_TRUE(relay.WaitFor([&] { return a.LocalPlayer()->customProperties.contains("Kills"); }));
    EXPECT_FALSE(a.CurrentRoom()->HasProperty("st"));
    EXPECT_EQ(relay.LogOf("a").back(), "player 1 {Kills: int32(1)}");
}

TEST_P(Rooms, WriteOfAnotherTypeIsRefusedAndLogged) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    ASSERT_TRUE(a.SetRoomProperties({{"Turns", Value(17)}}));
    ASSERT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->HasProperty("Turns"); }));
    // Nothing is pumped between the write and these checks: the client itself refuses it, from the
    // type of the value it already holds.
    LogCapture capture;
    EXPECT_FALSE(b.SetRoomProperties({{"Turns", Value("seventeen")}}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Turns is int32, not text"));
    EXPECT_EQ(b.CurrentRoom()->customProperties.at("Turns"), Value(17));
    // Adding 1 to the int32 is a valid change, but a float may not replace it, so the two calls
    // cannot both succeed.
    EXPECT_FALSE(b.AddRoomInt("Turns", 1) && b.SetRoomProperties({{"Turns", Value(1.0f)}}));
}

TEST_P(Rooms, AtomicAddFromTwoClientsLosesNothing) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    // Two clients each subtract 1 forty times, so 100 must end as 20. If a client sent its own
    // computed total instead of the difference, one side's steps would overwrite the other's.
    ASSERT_TRUE(a.SetRoomProperties({{"BlueTeamPlayers", Value(100)}}));
    ASSERT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->HasProperty("BlueTeamPlayers"); }));
    for (int i = 0; i < 40; ++i) {
        a.AddRoomInt("BlueTeamPlayers", -1);
        b.AddRoomInt("BlueTeamPlayers", -1);
        // A condition that is true at once makes WaitFor dispatch exactly one time. Doing so in
        // rounds 0, 7, 14 and so on mixes incoming updates with local additions that are still
        // under way.
        if (i % 7 == 0)
            relay.WaitFor([] { return true; });
    }
    auto settled = [&](RelayClient &c) { return c.CurrentRoom()->customProperties.at("BlueTeamPlayers") == Value(20); };
    EXPECT_TRUE(relay.WaitFor([&] { return settled(a) && settled(b); }));
    // 20 might be reached in passing, so the remaining traffic is let in and the value checked
    // again.
    relay.Settle();
    EXPECT_TRUE(settled(a) && settled(b));
    // Absent counters start at 0.
    a.AddRoomInt("RedTeamDamage", 35);
    EXPECT_TRUE(relay.WaitFor([&] {
        // The key is absent at b until the first update comes, and at() would throw on it, so
        // count() is asked first.
        return b.CurrentRoom()->customProperties.count("RedTeamDamage") &&
               b.CurrentRoom()->customProperties.at("RedTeamDamage") == Value(35);
    }));
}

TEST_P(Rooms, TeamsAndScoresAreLocalPlayerPropertiesSeenByAll) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    ASSERT_TRUE(a.SetTeam(1));
    ASSERT_TRUE(b.SetTeam(2));
    // The writer sees its own team before any pumping; the other side needs the wait below.
    EXPECT_EQ(a.GetTeam(a.LocalActor()), 1);
    EXPECT_EQ(a.PlayersOfTeam(1).size(), 1u);
    ASSERT_TRUE(relay.WaitFor([&] { return a.GetTeam(b.LocalActor()) == 2 && b.GetTeam(a.LocalActor()) == 1; }));
    EXPECT_EQ(b.PlayersOfTeam(2).front()->actorNumber, b.LocalActor());
    a.AddScore(3);
    a.AddScore(4);
    // The two additions must accumulate, 3 + 4 = 7, rather than the second replacing the first.
    EXPECT_TRUE(relay.WaitFor([&] { return b.GetScore(a.LocalActor()) == 7; }));
    b.LeaveRoom();
    ASSERT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 1; }));
    // Team lists follow the players in the room, so a leaver drops out without its team being
    // reset.
    EXPECT_TRUE(a.PlayersOfTeam(2).empty());
}

TEST_P(Rooms, ServerTimeIsTheServersClock) {
    RelayClient &a = relay.AddClient("a");
    // Until a connection exists the client reports 0, even though the virtual clock already stands
    // at 100.
    EXPECT_EQ(a.ServerTime(), 0.0);
    relay.now = 250.0;
    ASSERT_TRUE(relay.Connect(a));
    // Client and server read the same variable. Moving it on by 1.5 after the handshake shows that
    // server time keeps running without another message.
    relay.now = 251.5;
    // Over TCP the virtual clock stood still during the handshake, so there is no skew either way.
    EXPECT_DOUBLE_EQ(a.ServerTime(), 251.5);
}

TEST_P(Rooms, SceneFollowsTheFirstPlayerAndPausesTrafficUntilLoaded) {
    RelayClient &a = Creator("a");
    a.SetAutomaticallySyncScene(true);
    std::vector<std::string> loadedA;
    a.SetLevelLoader([&](const std::string &s) { loadedA.push_back(s); });
    a.LoadLevel("Map_Desert");
    EXPECT_EQ(loadedA, (std::vector<std::string>{"Map_Desert"}));
    // Loading a level pauses the message queue, and this call is how the game says that the scene
    // is ready. b gets the same call only near the end.
    a.SetMessageQueueRunning(true);
    int created = 0;
    RelayClient &b = relay.AddClient("b");
    b.SetAutomaticallySyncScene(true);
    std::vector<std::string> loadedB;
    b.SetLevelLoader([&](const std::string &s) { loadedB.push_back(s); });
    b.SetInstantiateHandler("Tank", [&](const NetObject &) {
        ++created;
        return ViewHooks{};
    });
    a.SetInstantiateHandler("Tank", [](const NetObject &) { return ViewHooks{}; });
    // The object exists before b joins, so b has to receive it as part of the room's existing
    // state.
    ASSERT_NE(a.Instantiate("Tank", {}, {}), 0);
    ASSERT_TRUE(relay.Connect(b));
    ASSERT_TRUE(relay.JoinRandom(b));
    EXPECT_EQ(loadedB, (std::vector<std::string>{"Map_Desert"}));
    // A count of 0 proves nothing until the object has had time to arrive, so traffic is allowed
    // to settle first.
    relay.Settle();
    EXPECT_EQ(created, 0) << "objects wait for the scene";
    b.SetMessageQueueRunning(true);
    EXPECT_TRUE(relay.WaitFor([&] { return created == 1; }));
}

TEST_P(Rooms, DisconnectInARoomLeavesAtOnceAndTheOthersSeeTheLeave) {
    RelayClient &a = Creator("a");
    RelayClient &b = Joiner("b");
    relay.log.clear();
    b.Disconnect();
    // "left" is reported inside Disconnect itself; "disconnected" follows only when the queue is
    // pumped.
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"left"}));
    EXPECT_FALSE(b.InRoom());
    EXPECT_FALSE(b.IsConnectedOrConnecting());
    // The leaver's closed link and the other's notice come on different connections, in either order.
    ASSERT_TRUE(relay.WaitFor([&] { return a.CurrentRoom()->PlayerCount() == 1 && relay.LogOf("b").size() == 2; }));
    EXPECT_EQ(relay.LogOf("b"), (std::vector<std::string>{"left", "disconnected"}));
    EXPECT_EQ(relay.LogOf("a"), (std::vector<std::string>{"player left 2"}));
}

TEST_P(Rooms, LosingTheServerEndsTheRoomAndTellsTheGame) {
    if (GetParam() != Link::Tcp)
        GTEST_SKIP() << "an in-process server cannot go away";
    RelayClient &a = Creator("a");
    relay.log.clear();
    // The harness destructor calls Stop again, so Stop has to tolerate a second call.
    relay.tcp->Stop();
    ASSERT_TRUE(relay.WaitFor([&] { return !a.IsConnectedOrConnecting(); }));
    // The room ends first, then the cause is given, then the final state, so a listener hears
    // "left" for a lost link just as for a normal exit.
    EXPECT_EQ(relay.LogOf("a"), (std::vector<std::string>{"left", "connection lost", "disconnected"}));
    // The server object outlives its TCP front end, which makes it possible to check that the
    // dropped connection also emptied and removed the room.
    EXPECT_EQ(relay.server->RoomCount(), 0u);
}

// The generator puts a readable word into each test name in place of an index, so a failure shows
// at once which link it concerns.
INSTANTIATE_TEST_SUITE_P(Links, Rooms, ::testing::Values(Link::InProcess, Link::Tcp),
                         [](const auto &info) { return info.param == Link::Tcp ? "Tcp" : "InProcess"; });
