#include <gtest/gtest.h>

#include "EffectsHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/DroppedObject.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/SupplyTemplates.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "relay/Relay.h"
#include "server/relay/InProcessTransport.h"

namespace {
// A second client on the same relay server, played by the test through the relay alone: what it is sent on
// the objects it knows, and the calls and objects it makes itself.
class Peer {
public:
    explicit Peer(BattleHarness &h) : client([] { return 1000.0 + Time::realtimeSinceStartup; }) {
        auto server = h.relayServer;
        client.SetTransportFactory([server] { return std::make_unique<InProcessTransport>(server); });
        client.SetNickName("peer");
        // The relay admits players by their backend session: the peer has an account of its own.
        nlohmann::json login = nlohmann::json::parse(
            h.backend->Handle("LoginWithDeviceId", "", R"({"deviceId":"peer-device","createAccount":true})"));
        std::string ticket = login["data"]["sessionTicket"];
        client.SetTicketProvider([ticket] { return ticket; });
        // It has no scene to load: what the relay sends goes on at once.
        client.SetLevelLoader([this](const std::string &) { client.SetMessageQueueRunning(true); });
        for (const char *name : {"Tank", "BotTank", "RealBullet", SupplyTemplates::CrateTemplate(2)})
            client.SetInstantiateHandler(name, [this](const NetObject &) {
                ViewHooks hooks;
                hooks.guard = guard;
                hooks.onRpc = [this](const RpcCall &call) { calls.push_back(call); };
                return hooks;
            });
        client.Connect("test");
    }

    int Calls(const std::string &method) const {
        int n = 0;
        for (const RpcCall &c : calls)
            n += c.method == method;
        return n;
    }
    int PlayerInt(int32_t actor, const std::string &key) const {
        const PlayerState *p = client.FindPlayer(actor);
        auto it = p ? p->customProperties.find(key) : wire::PropertyMap::const_iterator();
        return p && it != p->customProperties.end() ? it->second.Or<int32_t>(0) : 0;
    }
    // The player properties a player's client publishes before its tank, with a light paper gun.
    void JoinAsPlayer(Team team) {
        wire::PropertyMap props{
            {"DamageAmount", int32_t(0)}, {"Kills", int32_t(0)},     {"Alive", int32_t(1)},    {"Region", "EN"},
            {"TankType", int32_t(1)},     {"TankLevel", int32_t(1)}, {"TowerType", int32_t(1)}};
        for (const char *key : {"TowerTypeUpgrade", "TowerTypeUpgrade2", "BulletTypeUpgrade1", "BulletTypeUpgrade2",
                                "premiumDamage", "premiumRateOfFire", "premiumRange"})
            props[key] = int32_t(0);
        client.SetLocalPlayerProperties(props);
        client.SetTeam(static_cast<uint8_t>(team));
    }

    LifeGuard guard;
    RelayClient client;
    std::vector<RpcCall> calls;
};

// The game's client joins a "1x1" room that the peer made and holds as master, and opens its map.
void JoinPeersRoom(EffectsBattle &b, Peer &peer) {
    ASSERT_TRUE(b.h.RunUntil([&] { return peer.client.IsConnected(); }, 2));
    RoomOptions options;
    options.maxPlayers = 2;
    options.customRoomProperties = {{"MatchName", "1x1"}, {"MatchmakingGroup", int32_t(0)}, {"Turns", int32_t(17)}};
    options.customRoomPropertiesForLobby = {"MatchName", "MatchmakingGroup"};
    peer.client.SetAutomaticallySyncScene(true);
    peer.client.CreateRoom("", options);
    ASSERT_TRUE(b.h.RunUntil([&] { return peer.client.InRoom(); }, 2));
    peer.JoinAsPlayer(Team::Red);
    peer.client.LoadLevel("map_1x1_field");
    b.h.relay->Connect("test");
    ASSERT_TRUE(b.h.RunUntil([&] { return b.h.relay->IsConnected(); }, 2));
    b.h.relay->SetAutomaticallySyncScene(true);
    b.h.relay->JoinRandomRoom({{"MatchName", "1x1"}, {"MatchmakingGroup", int32_t(0)}}, 2);
    ASSERT_TRUE(b.h.RunUntil(
        [] {
            TankController *tank = LocalTank();
            return tank && tank->customized;
        },
        5));
    ASSERT_FALSE(b.h.relay->IsMasterClient());
}

// A burning tick from a bot's shot that kills the game's tank credits no player, although the shot came
// from the master's client, which also has a tank of its own: the victim's client knows from the shot's
// creation that a bot fired it.
TEST(BotKills, ABotsFireKillOnANonMasterClientCreditsNobody) {
    EffectsBattle b;
    Peer peer(b.h);
    JoinPeersRoom(b, peer);
    GameCloudPreference::instance->fireDamage = 700; // 100 a tick
    int32_t master = peer.client.LocalActor();
    int32_t masterTank = peer.client.Instantiate("Tank", {6, 0, 12}, {0, 0, 0, 1});
    int32_t bot = peer.client.InstantiateRoomObject("BotTank", {-6, 0, 12}, {0, 0, 0, 1});
    int32_t shot = peer.client.Instantiate("RealBullet", {0, 5, 0}, {0, 0, 0, 1}, 0, {bot});
    ASSERT_NE(masterTank, 0);
    ASSERT_NE(shot, 0);
    ASSERT_TRUE(b.h.RunUntil([&] { return NetView::Find(shot) && NetView::Find(bot); }, 2));

    TankController *tank = LocalTank();
    Health *health = tank->GetComponent<Health>();
    health->currentHealth = 5;
    peer.client.Rpc(tank->View()->viewId, "SetBuff", wire::RpcTarget::All, {int32_t(1), shot});
    ASSERT_TRUE(b.h.RunUntil([&] { return health->isDead || !LocalTank(); }, 3)) << "the fire kills";
    b.h.RunFor(0.5f);
    EXPECT_EQ(peer.PlayerInt(master, "Kills"), 0) << "as the master sees it";
    EXPECT_EQ(b.h.relay->FindPlayer(master)->customProperties.at("Kills").Or<int32_t>(-1), 0);
    EXPECT_EQ(b.h.relay->LocalPlayerProperties().at("Kills").Or<int32_t>(-1), 0);
}

// The master alone gives a crate away: the game's client, not the master, sees its tank touch a crate and
// gives nothing until the master says which tank got it; then that tank's owner applies it, once. A word
// from a client that is not the master is not taken.
TEST(Crates, AreGivenByTheMasterToOneTankOnEveryClient) {
    EffectsBattle b;
    Peer peer(b.h);
    JoinPeersRoom(b, peer);
    GameCloudPreference::instance->healHP = 30;
    TankController *tank = LocalTank();
    Health *health = tank->GetComponent<Health>();
    health->currentHealth = health->maxHealth - 50;
    Vector3 at = tank->transform()->position();
    int32_t crate = peer.client.Instantiate(SupplyTemplates::CrateTemplate(2), {at.x, 0.6f, at.z}, {0, 0, 0, 1});
    ASSERT_TRUE(b.h.RunUntil([&] { return NetView::Find(crate) != nullptr; }, 2));
    b.h.RunFor(0.5f);
    EXPECT_EQ(health->currentHealth, health->maxHealth - 50) << "a touch alone gives nothing here";
    EXPECT_FALSE(NetView::Find(crate)->GetComponent<DroppedObject>()->pickedUp);

    peer.client.Rpc(crate, "PickedUp", wire::RpcTarget::All, {tank->View()->viewId});
    peer.client.Rpc(crate, "PickedUp", wire::RpcTarget::All, {tank->View()->viewId});
    b.h.RunFor(0.3f);
    EXPECT_EQ(health->currentHealth, health->maxHealth - 20) << "healed once";
}

// With the game's client as master: of two tanks touching one crate in the same step, the master picks one
// and names it to every client; only that one is healed. Another client's own claim is refused.
TEST(Crates, TheMasterNamesOneTankToEveryClient) {
    EffectsBattle b;
    b.Enter("1x1", "map_1x1_field", 2);
    Peer peer(b.h);
    ASSERT_TRUE(b.h.RunUntil([&] { return peer.client.IsConnected(); }, 2));
    peer.client.JoinRandomRoom({{"MatchName", "1x1"}, {"MatchmakingGroup", int32_t(0)}}, 2);
    ASSERT_TRUE(b.h.RunUntil([&] { return peer.client.InRoom(); }, 2)) << "in before the bots come";
    peer.JoinAsPlayer(Team::Blue);
    GameCloudPreference::instance->healHP = 30;
    TankController *tank = LocalTank();
    Health *health = tank->GetComponent<Health>();
    health->currentHealth = health->maxHealth - 50;
    Vector3 at = tank->transform()->position();
    int32_t peerTank = peer.client.Instantiate("Tank", {at.x + 1.0f, 0, at.z}, {0, 0, 0, 1});
    ASSERT_TRUE(b.h.RunUntil([&] { return NetView::Find(peerTank) != nullptr; }, 2));
    int32_t crate = b.h.relay->Instantiate(SupplyTemplates::CrateTemplate(2), {at.x + 0.5f, 0.6f, at.z}, {0, 0, 0, 1});
    ASSERT_TRUE(b.h.RunUntil([&] { return !NetView::Find(crate); }, 2)) << "the master removes it";
    b.h.RunFor(0.3f);

    std::vector<int32_t> named;
    for (const RpcCall &call : peer.calls)
        if (call.method == "PickedUp" && call.viewId == crate)
            named.push_back(call.args.at(0).Or<int32_t>(0));
    ASSERT_EQ(named.size(), 1u) << "one tank, told to the other client";
    int32_t chosen = named[0];
    EXPECT_TRUE(chosen == tank->View()->viewId || chosen == peerTank);
    EXPECT_EQ(health->currentHealth, health->maxHealth - (chosen == tank->View()->viewId ? 20 : 50));

    // The peer is not the master: its word on a crate is not taken.
    LogCapture log;
    health->currentHealth = health->maxHealth - 50;
    int32_t second = b.h.relay->Instantiate(SupplyTemplates::CrateTemplate(2), {at.x, 5.0f, at.z + 20}, {0, 0, 0, 1});
    ASSERT_TRUE(b.h.RunUntil([&] { return NetView::Find(second) != nullptr; }, 2));
    peer.client.Rpc(second, "PickedUp", wire::RpcTarget::All, {tank->View()->viewId});
    b.h.RunFor(0.3f);
    EXPECT_EQ(health->currentHealth, health->maxHealth - 50);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not the master"));
}
} // namespace
