/*
 * Checks the relay's ledger of battle rooms at two levels. The parameterised tests run clients
 * against a harness server over both link kinds: an authenticator turns tickets into player ids,
 * the clients create, join and change rooms, and the tests read the records back by player id. The
 * last two tests drive a ledger directly, with a clock moved by hand and small limits, to pin down
 * expiry and caps. What a client sends lands on the server later, so the networked tests wait for
 * a condition before they compare a record.
 */
#include <gtest/gtest.h>

#include "RelayHarness.h"

using wire::PropertyMap;
using wire::Value;

namespace {

// A relay that knows two accounts by their tickets, as the backend would tell it.
class Identity : public ::testing::TestWithParam<Link> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so a member initialiser may
    // already read it.
    RelayHarness relay{GetParam()};

    void SetUp() override {
        // Compares whole tickets, so "ticket-alice " with a trailing space gets nullopt, which
        // refuses the client. It is installed here so that it is in place before a test connects
        // anyone.
        relay.server->SetAuthenticator([](const std::string &ticket) -> std::optional<std::string> {
            if (ticket == "ticket-alice")
                return "alice";
            if (ticket == "ticket-bob")
                return "bob";
            return std::nullopt;
        });
    }

    // Leaves connecting to the test, so that a refusal can be checked as well. The name picks the
    // client in the harness and its log, while the ledger knows the player by the id behind the
    // ticket: client "a" with "ticket-alice" is recorded as "alice".
    RelayClient &Player(const std::string &name, const std::string &ticket) {
        RelayClient &client = relay.AddClient(name);
        // Captures the ticket by copy, because the provider is called after this function's
        // reference parameter may have gone.
        client.SetTicketProvider([ticket] { return ticket; });
        return client;
    }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A missing record
    // fails the test, and the caller goes on with an empty one instead of reading an empty
    // optional.
    BattleRoomRecord RoomOf(const std::string &playerId) {
        auto record = relay.server->Ledger()->LatestRoomOf(playerId);
        EXPECT_TRUE(record) << playerId;
        return record.value_or(BattleRoomRecord{});
    }
};

} // namespace

TEST_P(Identity, HelloNeedsAValidTicketWhenTheRelayChecksThem) {
    struct Case {
        const char *name;
        std::string ticket;
        bool connects;
    } cases[] = {
        {"valid ticket", "ticket-alice", true},
        {"no ticket", "", false},
        {"unknown ticket", "ticket-mallory", false},
        {"ticket with a valid one as its prefix", "ticket-alice ", false},
    };
    for (const auto &c : cases) {
        RelayClient &client = Player(c.name, c.ticket);
        // Taken afresh for each case, since the count runs on across the loop: a valid ticket must
        // leave it alone and a refused one must add exactly 1.
        size_t rejected = relay.server->Rejected();
        // True says no more than that the attempt has started. It holds for the refused tickets
        // too, and the outcome comes later as the client's first log entry.
        ASSERT_TRUE(client.Connect(RelayHarness::version)) << c.name;
        ASSERT_TRUE(relay.WaitFor([&] { return relay.LogOf(c.name).size() == 1; })) << c.name;
        EXPECT_EQ(relay.LogOf(c.name).front(), c.connects ? "connected" : "connect failed") << c.name;
        EXPECT_EQ(client.IsConnected(), c.connects) << c.name;
        EXPECT_EQ(relay.server->Rejected(), rejected + (c.connects ? 0 : 1)) << c.name;
    }
    // The refused ones were let go by the server, not kept as idle peers.
    EXPECT_TRUE(relay.WaitFor([&] { return relay.server->PeerCount() == 1; }));
    auto log = relay.ServerLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](auto &l) { return l.find("valid session ticket") != l.npos; }));
}

TEST_P(Identity, WithoutAnAuthenticatorPlayersAreAnonymousAndNotRecorded) {
    // An empty function takes away the authenticator from SetUp. This has to come before the
    // connects, as tickets are judged when a client says hello.
    relay.server->SetAuthenticator({});
    RelayClient &a = Player("a", "");
    RelayClient &b = Player("b", "whatever");
    ASSERT_TRUE(relay.Connect(a));
    ASSERT_TRUE(relay.Connect(b));
    ASSERT_TRUE(relay.CreateRoom(a));
    ASSERT_TRUE(relay.JoinRandom(b));
    // Neither the empty id nor b's raw ticket text may turn into a key of the ledger.
    EXPECT_FALSE(relay.server->Ledger()->LatestRoomOf(""));
    EXPECT_FALSE(relay.server->Ledger()->LatestRoomOf("whatever"));
}

TEST_P(Identity, TheLedgerHoldsTheRoomsMembersPropertiesTimesAndCreatedObjects) {
    RelayClient &a = Player("a", "ticket-alice");
    RelayClient &b = Player("b", "ticket-bob");
    for (auto *c : {&a, &b})
        c->SetInstantiateHandler("Tank", [](const NetObject &) { return ViewHooks{}; });
    a.SetInstantiateHandler("Crate", [](const NetObject &) { return ViewHooks{}; });
    ASSERT_TRUE(relay.Connect(a));
    ASSERT_TRUE(relay.Connect(b));
    RoomOptions options;
    options.maxPlayers = 8;
    options.customRoomProperties = {{"MatchName", Value("team")}};
    // The clock is stepped ahead of each recorded action so that every stamp names its event: 200
    // for the creation and alice's join, 201 for bob's join, 205 for the closing.
    relay.now = 200.0;
    ASSERT_TRUE(relay.CreateRoom(a, options));
    a.SetLocalPlayerProperties({{"DamageAmount", Value(0)}, {"Alive", Value(1)}});
    relay.now = 201.0;
    ASSERT_TRUE(relay.JoinRandom(b));
    b.SetLocalPlayerProperties({{"DamageAmount", Value(0)}, {"Alive", Value(1)}});
    a.SetRoomProperties({{"RedTeamPlayers", Value(4)}, {"BlueTeamPlayers", Value(4)}, {"Temp", Value(1)}});
    relay.now = 205.0;
    a.SetRoomOpen(false);
    a.Instantiate("Tank", {}, {});
    b.Instantiate("Tank", {}, {});
    a.InstantiateRoomObject("Crate", {}, {});
    a.InstantiateRoomObject("Crate", {}, {});
    // The battle: b hits, a dies; the counters are added on the server.
    b.SetLocalPlayerProperties({{"DamageAmount", Value(120)}});
    // A player's properties can be written by someone else in the room, and this key is merged
    // into alice's record beside those she set herself.
    b.SetPlayerProperties(a.LocalActor(), {{"Kills", Value(0)}});
    a.SetLocalPlayerProperties({{"Alive", Value(0)}});
    // AddRoomInt sends a difference, not a result: 4 - 1 gives 3 here. BlueTeamDamage was never
    // set, so adding 120 below starts from nothing and gives 120.
    a.AddRoomInt("RedTeamPlayers", -1);
    b.AddRoomInt("BlueTeamDamage", 120);
    // An empty Value removes the key. As the last write from a, its effect also shows that a's
    // earlier ones have arrived.
    a.SetRoomProperties({{"Temp", Value()}});
    // Writes from a and b may interleave, so the wait looks for the last one of each. The size of
    // created counts template names, not objects, and reaches 2 with the first Crate. That Crate
    // was sent after Temp was set, so a missing Temp then means removed and not still on its way.
    ASSERT_TRUE(relay.WaitFor([&] {
        auto record = relay.server->Ledger()->LatestRoomOf("alice");
        return record && record->properties.contains("BlueTeamDamage") && !record->properties.contains("Temp") &&
               record->created.size() == 2;
    }));

    // Looked up through bob this time, as both members lead to the same room. The copy is kept to
    // compare with the record after the room has ended.
    BattleRoomRecord live = RoomOf("bob");
    EXPECT_EQ(live.room, a.CurrentRoom()->name);
    EXPECT_EQ(live.maxPlayers, 8);
    EXPECT_EQ(live.createdAt, 200.0);
    EXPECT_EQ(live.closedAt, 205.0);
    // A negative time means it has not happened yet; leftAt follows the same rule.
    EXPECT_LT(live.endedAt, 0);
    EXPECT_EQ(live.properties, (PropertyMap{{"MatchName", Value("team")},
                                            {"RedTeamPlayers", Value(3)},
                                            {"BlueTeamPlayers", Value(4)},
                                            {"BlueTeamDamage", Value(120)}}));
    EXPECT_EQ(live.created, (std::map<std::string, int32_t>{{"Tank", 2}, {"Crate", 2}}));
    ASSERT_EQ(live.members.size(), 2u);
    EXPECT_EQ(live.members[0].playerId, "alice");
    EXPECT_EQ(live.members[0].actor, a.LocalActor());
    EXPECT_EQ(live.members[0].joinedAt, 200.0);
    EXPECT_EQ(live.members[1].playerId, "bob");
    EXPECT_EQ(live.members[1].joinedAt, 201.0);
    EXPECT_EQ(live.members[0].properties,
              (PropertyMap{{"DamageAmount", Value(0)}, {"Alive", Value(0)}, {"Kills", Value(0)}}));
    EXPECT_EQ(live.members[1].properties, (PropertyMap{{"DamageAmount", Value(120)}, {"Alive", Value(1)}}));

    // Both leave: the record stays as the room stood at its end.
    relay.now = 300.0;
    a.LeaveRoom();
    // The clock may move on only after alice's leave has been handled, or her leftAt could read
    // 310 instead of 300.
    ASSERT_TRUE(relay.WaitFor([&] { return b.CurrentRoom()->PlayerCount() == 1; }));
    relay.now = 310.0;
    b.LeaveRoom();
    ASSERT_TRUE(relay.WaitFor([&] { return relay.server->RoomCount() == 0; }));
    BattleRoomRecord ended = RoomOf("alice");
    // The room ends with its last member, so this equals bob's leftAt.
    EXPECT_EQ(ended.endedAt, 310.0);
    EXPECT_EQ(ended.members[0].leftAt, 300.0);
    EXPECT_EQ(ended.members[1].leftAt, 310.0);
    EXPECT_EQ(ended.members[1].properties, live.members[1].properties);
    EXPECT_EQ(ended.properties, live.properties);
    EXPECT_EQ(relay.server->Ledger()->Now(), 310.0);
}

TEST_P(Identity, TheLatestRoomIsTheOneJoinedLast) {
    RelayClient &a = Player("a", "ticket-alice");
    RelayClient &b = Player("b", "ticket-bob");
    ASSERT_TRUE(relay.Connect(a));
    ASSERT_TRUE(relay.Connect(b));
    ASSERT_TRUE(relay.CreateRoom(a));
    std::string first = a.CurrentRoom()->name;
    ASSERT_TRUE(relay.CreateRoom(b));
    std::string second = b.CurrentRoom()->name;
    EXPECT_EQ(RoomOf("alice").room, first);
    a.LeaveRoom();
    // Waits for both sides: the server must have dropped the first room and the client must know
    // it has left. Then b's room is the sole one that JoinRandom can pick.
    ASSERT_TRUE(relay.WaitFor([&] { return relay.server->RoomCount() == 1 && relay.LogOf("a").back() == "left"; }));
    EXPECT_EQ(RoomOf("alice").room, first) << "an ended room is still the latest";
    ASSERT_TRUE(relay.JoinRandom(a));
    EXPECT_EQ(RoomOf("alice").room, second);
    EXPECT_EQ(RoomOf("alice").members.size(), 2u);
    // A disconnect is a leave, recorded as such.
    relay.now = 150.0;
    a.Disconnect();
    // Alice is at index 1 because bob created this room and so joined it first.
    ASSERT_TRUE(relay.WaitFor([&] { return RoomOf("alice").members[1].leftAt == 150.0; }));
    EXPECT_FALSE(relay.server->Ledger()->LatestRoomOf("carol"));
}

INSTANTIATE_TEST_SUITE_P(Links, Identity, ::testing::Values(Link::InProcess, Link::Tcp),
                         [](const auto &info) { return info.param == Link::Tcp ? "Tcp" : "InProcess"; });

namespace {

// A clock that a test moves by hand. Fn hands out a function that holds this object's address, so
// the clock must stay in place and outlive the ledger that reads it; the tests declare it first.
struct LedgerClock {
    double now = 1000.0;
    std::function<double()> Fn() {
        return [this] { return now; };
    }
};

} // namespace

TEST(RelayBattleLedger, KeepsEndedRoomsForALimitedTimeAndCount) {
    LedgerClock clock;
    RelayBattleLedger::Limits limits;
    limits.keepEndedSeconds = 60;
    limits.maxEndedRooms = 3;
    RelayBattleLedger ledger(clock.Fn(), limits);
    // Takes one player through a whole room, from open to end, without moving the clock, so the
    // room is created and ended at the same second.
    auto battle = [&](const std::string &name, const std::string &player) {
        auto room = ledger.Open(name, 2, {});
        ledger.Joined(room, player, 1, {});
        ledger.Left(room, 1);
        ledger.Ended(room);
    };
    battle("r1", "p1");
    clock.now += 30;
    EXPECT_TRUE(ledger.LatestRoomOf("p1"));
    clock.now += 31; // 61 s after its end
    EXPECT_FALSE(ledger.LatestRoomOf("p1")) << "past the keep time even before a prune";
    battle("r2", "p2");
    // The lookup above already hid r1 at 61 s, but the record itself was removed when r2 ended,
    // which leaves r2 alone.
    EXPECT_EQ(ledger.KeptEndedRooms(), 1u) << "the expired room went with the next end";
    for (const char *p : {"p3", "p4", "p5"})
        battle(std::string("room of ") + p, p);
    // With r2 there were four ended rooms, one above the limit. The clock has not moved since r2
    // ended, so it was dropped for the count and not for its age.
    EXPECT_EQ(ledger.KeptEndedRooms(), 3u);
    EXPECT_FALSE(ledger.LatestRoomOf("p2")) << "the oldest goes first past the count";
    EXPECT_EQ(ledger.LatestRoomOf("p5")->room, "room of p5");

    // A room nobody identified is not kept once it ends.
    auto anonymous = ledger.Open("anonymous", 2, {});
    ledger.Joined(anonymous, "", 1, {});
    ledger.Ended(anonymous);
    EXPECT_EQ(ledger.KeptEndedRooms(), 3u);
    // Had the anonymous room been kept, it would have pushed out this one, which is now the
    // oldest.
    EXPECT_EQ(ledger.LatestRoomOf("p3")->room, "room of p3");
}

TEST(RelayBattleLedger, CountsAndMembersAreBounded) {
    LedgerClock clock;
    RelayBattleLedger::Limits limits;
    limits.maxTemplateNames = 2;
    limits.maxMembers = 2;
    RelayBattleLedger ledger(clock.Fn(), limits);
    auto room = ledger.Open("r", 0, {});
    ledger.Joined(room, "p1", 1, {{"Alive", Value(1)}});
    // Tank and Crate fill the two name slots. The second Tank still counts, giving 2, because its
    // name is already known, while Bomb and Other are dropped.
    for (const char *name : {"Tank", "Crate", "Tank", "Bomb", "Other"})
        ledger.ObjectCreated(room, name);
    // p1 leaves and comes back as a new actor: one record, the new seat's.
    ledger.Left(room, 1);
    ledger.Joined(room, "p1", 2, {{"Alive", Value(1)}});
    // Property writes are matched by actor number, so this one reaches the new seat and the next
    // one, for actor 1, changes nothing: Alive ends as 0, not 7.
    ledger.PropertiesWritten(room, 2, {{"Alive", Value(0)}});
    ledger.PropertiesWritten(room, 1, {{"Alive", Value(7)}}); // the old seat is gone
    ledger.Joined(room, "p2", 3, {});
    // p1's return reused its record and took no second slot, so p2 still fitted and this third
    // member does not.
    ledger.Joined(room, "", 4, {}); // over the member cap
    auto record = ledger.LatestRoomOf("p1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->created, (std::map<std::string, int32_t>{{"Crate", 1}, {"Tank", 2}}));
    ASSERT_EQ(record->members.size(), 2u);
    EXPECT_EQ(record->members[0].actor, 2);
    // Coming back has cleared the leave time that Left set for actor 1.
    EXPECT_LT(record->members[0].leftAt, 0);
    EXPECT_EQ(record->members[0].properties, (PropertyMap{{"Alive", Value(0)}}));
    EXPECT_EQ(ledger.LatestRoomOf("p2")->room, "r");
}
