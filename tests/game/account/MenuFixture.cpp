/*
 * Gives the menu tests a booted account together with helpers that act on the server and on the
 * menu canvas. The server helpers turn callbacks into plain return values: they send the request,
 * run the engine until a callback sets a flag, and hand back what was stored. They bypass the
 * menu, so tests can compare what the server holds with what the client shows.
 */
#include "MenuFixture.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

MenuFixture::MenuFixture() {
    game.Boot();
    // EXPECT is used because ASSERT returns from the enclosing function, which GoogleTest does not
    // allow in a constructor.
    EXPECT_TRUE(Engine::RunUntil([&] { return game.Scene() == "interface menu"; }, 60.0f));
    Engine::RunFrames(5);
}

// An error is recorded as a test failure and a default FunctionResult is returned. The flag is set
// on both paths, so a failed call does not wait out the 5 s.
FunctionResult MenuFixture::Call(const std::string &name, const nlohmann::json &arguments) {
    FunctionResult answer;
    bool done = false;
    Backend::Client().ExecuteFunction(
        name, arguments,
        [&](const FunctionResult &r) {
            answer = r;
            done = true;
        },
        [&](const BackendError &e) {
            ADD_FAILURE() << name << ": " << e.message;
            done = true;
        });
    EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    return answer;
}

void MenuFixture::PlayBattle(const std::string &outcome, int damage, int kills, const std::string &gun) {
    // The relay's record of a "1x1" room that ended as the outcome says, with the player's figures.
    std::string player = Backend::Client().PlayerId();
    // The order matters: the battle is opened, BreakWeapon takes the gun into it, the ledger gets
    // time and figures, and FinishRound reports the same figures last, when the backend has a
    // record to compare them with.
    game.ledger->OpenBattle("1x1", {player});
    // A failed ASSERT leaves this helper but not the calling test. With no gun given, the first
    // gun of the loaded profile is used.
    ASSERT_EQ(Call("BreakWeapon", {{"InstanceItemID", gun.empty() ? StaticVariables::idGun[0] : gun}})
                  .result["messageValue"],
              "GOOD");
    game.ledger->Advance(60);
    game.ledger->SetMember(player, "DamageAmount", int32_t(damage));
    game.ledger->SetMember(player, "Kills", int32_t(kills));
    // A win empties the red team; every other outcome empties the blue team.
    game.ledger->SetRoom(outcome == "win" ? "RedTeamPlayers" : "BlueTeamPlayers", int32_t(0));
    ASSERT_EQ(Call("FinishRound", {{"RoundRslt", outcome}, {"RoundDmg", damage}, {"RoundKills", kills}})
                  .result["messageValue"],
              "GOOD");
}

void MenuFixture::OpenMenu() {
    SceneManager::LoadScene("interface menu");
    Engine::RunFrames(10);
}

InventoryResult MenuFixture::ServerInventory() {
    InventoryResult inventory;
    bool done = false;
    Backend::Client().GetUserInventory(
        [&](const InventoryResult &r) {
            inventory = r;
            done = true;
        },
        [&](const BackendError &e) {
            ADD_FAILURE() << e.message;
            done = true;
        });
    EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    return inventory;
}

// An error is not recorded as a failure here, unlike in the helpers above, so an empty result can
// mean an absent key or a failed request.
std::optional<std::string> MenuFixture::ServerUserData(const std::string &key) {
    std::optional<std::string> value;
    bool done = false;
    Backend::Client().GetUserData(
        {key},
        [&](const UserDataMap &data) {
            if (auto found = data.find(key); found != data.end())
                value = found->second.value;
            done = true;
        },
        [&](const BackendError &) { done = true; });
    EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    return value;
}

// Asks the server anew at each call, so two results can be compared as before and after.
std::map<std::string, int> MenuFixture::ServerBalances() {
    std::map<std::string, int> balances;
    for (const CurrencyBalance &b : ServerInventory().virtualCurrency)
        balances[b.code] = b.amount;
    return balances;
}

// Gives null when there is no canvas or no such path, so a test can also ask for parts that may be
// missing.
GameObject *MenuFixture::Part(const std::string &path) {
    Canvas *canvas = FindObjectOfType<Canvas>();
    return canvas ? canvas->FindChild(path) : nullptr;
}

void MenuFixture::Press(const std::string &path) {
    GameObject *go = Part(path);
    ASSERT_NE(go, nullptr) << path;
    go->GetComponent<Button>()->Press();
}
