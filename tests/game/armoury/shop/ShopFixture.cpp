/*
 * Boots the whole game against an in-process server and gives the shop tests their tools for
 * looking at both sides of it. UI helpers find objects by their path under the canvas, while the
 * server helpers read or change the store directly through Inspect. Calls made as the client pass
 * through a recording client, which notes each function call before handing it on. The constructor
 * leaves the game in the menu, where the tests start.
 */
#include "ShopFixture.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/PremiumShopUI.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/GeneralMenu.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

// Returns copies of the matching calls in the order they were sent; the name must match exactly.
std::vector<nlohmann::json> RecordingBackendClient::CallsOf(const std::string &name) const {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json &call : calls)
        if (call.value("name", "") == name)
            out.push_back(call);
    return out;
}

void RecordingBackendClient::Transmit(std::string_view operation, const std::string &ticket, std::string body,
                                      Reply reply) {
    // Recording comes first because the forwarding below moves the body away.
    if (operation == "ExecuteFunction")
        calls.push_back(nlohmann::json::parse(body, nullptr, false));
    InProcessBackendClient::Transmit(operation, ticket, std::move(body), std::move(reply));
}

ShopFixture::ShopFixture() {
    // The recorder is installed before Boot, so function calls made during start-up are recorded
    // too.
    recorder = std::make_shared<RecordingBackendClient>(game.service);
    game.client = recorder;
    Backend::SetClient(recorder);
    game.Boot();
    EXPECT_TRUE(Engine::RunUntil([&] { return game.Scene() == "interface menu"; }, 60.0f));
    Engine::RunFrames(5);
}

InAppManager *ShopFixture::InApp() {
    return FindObjectOfType<InAppManager>();
}

PremiumShopUI *ShopFixture::Shop() {
    GeneralMenu *menu = FindObjectOfType<GeneralMenu>();
    return menu && menu->screens[1] ? menu->screens[1]->GetComponent<PremiumShopUI>() : nullptr;
}

GameObject *ShopFixture::Part(const std::string &path) {
    Canvas *canvas = FindObjectOfType<Canvas>();
    return canvas ? canvas->FindChild(path) : nullptr;
}

// A part that is active inside a hidden parent counts as not shown. A path that finds nothing also
// gives false.
bool ShopFixture::Shown(const std::string &path) {
    GameObject *go = Part(path);
    return go && go->activeInHierarchy();
}

// An empty child name means the holder itself. The two markers let a failed comparison tell a
// missing object from a missing text.
std::string ShopFixture::TextOf(GameObject *holder, const std::string &child) {
    if (!holder)
        return "<no object>";
    Transform *found = child.empty() ? holder->transform() : holder->transform()->Find(child);
    Text *text = found ? found->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text>";
}

std::string ShopFixture::LastSound() {
    SoundManagerUI *sounds = SoundManagerUI::instance;
    return sounds ? std::to_string(sounds->auParametr[0]) + "," + std::to_string(sounds->auParametr[1]) : "";
}

// The server helpers below all work on this account, so it must already exist in the store.
int64_t ShopFixture::Account() {
    int64_t seq = 0;
    game.service->Inspect([&](BackendStore &store) { seq = store.FindAccountByDevice("device-A")->seq; });
    return seq;
}

void ShopFixture::ServerChange(const std::string &code, int delta) {
    // Fetched beforehand because Account() uses Inspect itself and would otherwise run nested
    // inside another one.
    int64_t account = Account();
    game.service->Inspect([&](BackendStore &store) { store.ChangeBalance(account, code, delta); });
}

void ShopFixture::ServerGrant(const std::string &itemId, const std::string &damage, const std::string &range,
                              const std::string &rateOfFire) {
    int64_t account = Account();
    game.service->Inspect([&](BackendStore &store) {
        store.GrantItem(account, itemId,
                        {{"GunName", "test"},
                         {"equiped", "false"},
                         {"premiumDamage", damage},
                         {"premiumRange", range},
                         {"premiumRateOfFire", rateOfFire}},
                        0);
    });
}

std::map<std::string, int> ShopFixture::ServerBalances() {
    int64_t account = Account();
    std::map<std::string, int> out;
    game.service->Inspect([&](BackendStore &store) {
        for (const auto &[code, amount] : store.Balances(account))
            out[code] = amount;
    });
    return out;
}

size_t ShopFixture::ServerItems() {
    int64_t account = Account();
    size_t count = 0;
    game.service->Inspect([&](BackendStore &store) { count = store.Items(account).size(); });
    return count;
}

// Turns the asynchronous call into a plain one by running the engine until either callback has
// fired. An error fails the test, ends the wait at once and leaves the answer null.
nlohmann::json ShopFixture::Call(const std::string &name, const nlohmann::json &arguments) {
    nlohmann::json answer;
    bool done = false;
    Backend::Client().ExecuteFunction(
        name, arguments,
        [&](const FunctionResult &r) {
            answer = r.result;
            done = true;
        },
        [&](const BackendError &e) {
            ADD_FAILURE() << name << ": " << e.message;
            done = true;
        });
    EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    return answer;
}

void ShopFixture::PlayBattleAndOpenMenu(const std::string &outcome, int damage, int kills) {
    // The relay's record of a "1x1" room that ended as the outcome says, with the player's figures.
    std::string player = Backend::Client().PlayerId();
    game.ledger->OpenBattle("1x1", {player});
    // The weapon call belongs between opening the room and finishing the round, and it uses the
    // gun in the first slot.
    ASSERT_EQ(Call("BreakWeapon", {{"InstanceItemID", StaticVariables::idGun[0]}})["messageValue"], "GOOD");
    game.ledger->Advance(60);
    game.ledger->SetMember(player, "DamageAmount", int32_t(damage));
    game.ledger->SetMember(player, "Kills", int32_t(kills));
    // The losing side's player count becomes zero: red for "win", blue for any other outcome. The
    // ledger must hold this and the figures before FinishRound reports the same numbers.
    game.ledger->SetRoom(outcome == "win" ? "RedTeamPlayers" : "BlueTeamPlayers", int32_t(0));
    ASSERT_EQ(
        Call("FinishRound", {{"RoundRslt", outcome}, {"RoundDmg", damage}, {"RoundKills", kills}})["messageValue"],
        "GOOD");
    // Loading the menu afresh lets it open with the reward of the finished round.
    SceneManager::LoadScene("interface menu");
    Engine::RunFrames(10);
}
