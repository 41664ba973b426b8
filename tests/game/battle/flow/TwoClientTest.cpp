#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/BattleRules.h"
#include "game/battle/flow/GameManager.h"
#include "server/relay/InProcessTransport.h"

namespace {
// A second human on the same relay server, in the same process, played by the test: it joins the game
// client's "1x1" room, takes its side and tank, shoots once, follows the rounds and decides the winner
// from its own copy of the room by the same rules.
class Peer : public RelayListener {
public:
    explicit Peer(BattleHarness &h) : client([] { return 1000.0 + Time::realtimeSinceStartup; }) {
        auto server = h.relayServer;
        client.SetTransportFactory([server] { return std::make_unique<InProcessTransport>(server); });
        client.SetNickName("peer");
        client.AddListener(this);
        // The relay admits players by their backend session: the peer has an account of its own.
        nlohmann::json login = nlohmann::json::parse(
            h.backend->Handle("LoginWithDeviceId", "", R"({"deviceId":"peer-device","createAccount":true})"));
        std::string ticket = login["data"]["sessionTicket"];
        client.SetTicketProvider([ticket] { return ticket; });
    }
    ~Peer() override { client.RemoveListener(this); }

    void OnRoomPropertiesChanged(const wire::PropertyMap &changes) override {
        for (const auto &[key, value] : changes)
            if (key == "Turns")
                turns.push_back(value.Or<int32_t>(-1));
            else if (key == "st")
                ++roundStarts;
    }
    int Room(const std::string &key) const {
        const auto &props = client.CurrentRoom()->customProperties;
        auto it = props.find(key);
        return it == props.end() ? 0 : it->second.Or<int32_t>(0);
    }

    RelayClient client;
    std::vector<int> turns;
    int roundStarts = 0;
};

TEST(TwoClientTest, TwoHumansShareTheRoundsAndAgreeOnTheWinner) {
    LogCapture log;
    BattleHarness h;
    h.EnterBattle("1x1", "map_1x1_ruins", 2);
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil([&] { return LocalTank() != nullptr; }, 3));

    Peer peer(h);
    peer.client.Connect("test");
    ASSERT_TRUE(h.RunUntil([&] { return peer.client.IsConnected(); }, 2));
    peer.client.JoinRandomRoom({{"MatchName", "1x1"}, {"MatchmakingGroup", int32_t(0)}}, 2);
    ASSERT_TRUE(h.RunUntil([&] { return peer.client.InRoom(); }, 2));
    // The joiner reads the round start and the counters from the room it joined.
    EXPECT_TRUE(peer.client.CurrentRoom()->HasProperty("st"));
    peer.client.SetLocalPlayerProperties(
        {{"DamageAmount", int32_t(0)}, {"Kills", int32_t(0)}, {"Alive", int32_t(1)}, {"Region", "EN"}});
    peer.client.SetTeam(static_cast<uint8_t>(Team::Blue));
    int32_t peerTank = peer.client.Instantiate("Tank", {0, 0, -12}, {0, 0, 0, 1});
    ASSERT_NE(peerTank, 0);

    // The room is full: no bots, and the battle starts for both.
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameStarted; }, 30));
    EXPECT_TRUE(gm->botsList.empty());
    EXPECT_EQ(static_cast<Team>(h.relay->GetTeam(h.relay->LocalActor())), Team::Red);

    // The peer's shot on the game's tank: the game's client applies it and counts blue's damage.
    int32_t gameTank = LocalTank()->View()->viewId;
    peer.client.Rpc(gameTank, "TakeDamage", wire::RpcTarget::All, {int32_t(25), peerTank});
    peer.client.AddPlayerInt(peer.client.LocalActor(), "DamageAmount", 25);

    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameOver && !peer.turns.empty() && peer.turns.back() == 0; }, 400));
    h.RunFor(0.5f);

    std::vector<int> expected;
    for (int t = 16; t >= 0; --t)
        expected.push_back(t);
    EXPECT_EQ(peer.turns, expected) << "one decrement per round, by the master";
    EXPECT_EQ(peer.roundStarts, 17) << "the battle start and one per later round";
    EXPECT_EQ(gm->GetRoomProperties("BlueTeamDamage"), 25);

    Team peerWinner = BattleRules::TeamsByDamage(peer.Room("RedTeamDamage"), peer.Room("BlueTeamDamage"));
    EXPECT_EQ(gm->winner, Team::Blue);
    EXPECT_EQ(peerWinner, gm->winner);
    EXPECT_NE(h.ServerUserData("battleState").find("\"outcome\":\"loss\""), std::string::npos);
}
} // namespace
