/*
 * Tests how the nine gun slots in StaticVariables are filled from the player's inventory and how
 * equipping a gun changes them. Guns are granted through server functions added for the tests,
 * then the edit menu's loader fetches the inventory and writes the slot arrays, which share one
 * index per gun. A watchdog waits during a load, and its armed state tells whether the load came
 * to an end. The cases cover good data, broken data, too many guns, and a gun that belongs to
 * someone else.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"

namespace {
struct SlotReload : MenuFixture {
    SlotReload() {
        AddTestFunctions(*game.service);
        // {"itemId", "premium"}: a gun with all its custom data.
        game.service->AddFunction("TestGrantGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // Custom data is text throughout, numbers included, and the loader turns it into
            // integers. The upgrade values differ from each other, so a mix-up between the slot
            // arrays would show.
            ItemRecord item = context.GrantItem(args.Text("itemId"), {{"GunName", "granted"},
                                                                      {"equiped", "false"},
                                                                      {"currentDurability", "4"},
                                                                      {"maxDurability", "5"},
                                                                      {"towerUpgrade1", "1"},
                                                                      {"towerUpgrade2", "2"},
                                                                      {"bulletUpgrade1", "3"},
                                                                      {"bulletUpgrade2", "0"},
                                                                      {"premiumDamage", args.Text("premium")},
                                                                      {"premiumRange", "0"},
                                                                      {"premiumRateOfFire", "0"}});
            return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        menu = FindObjectOfType<EditMenu>();
    }
    // A reply without an instance id gives an empty string.
    std::string Grant(const std::string &itemId, const std::string &premium = "0") {
        return Call("TestGrantGun", {{"itemId", itemId}, {"premium", premium}}).result.value("instanceId", "");
    }
    // The inventory arrives over frames, so the slots are read only after ten of them.
    void Reload() {
        menu->LoadDataGunClass.GetPlayerData();
        Engine::RunFrames(10);
    }
    // True after a reload means that the loader did not finish and the watchdog is still waiting.
    bool Armed() { return StableConnectionSecure::instance->isTimeOutListening; }
    EditMenu *menu = nullptr;
};

TEST_F(SlotReload, FillsEverySlotArrayFromTheInventory) {
    ASSERT_NE(menu, nullptr);
    // Slots follow the order of the inventory: the starter gun takes slot 0 and this one slot 1.
    // All the later checks at index 1 are about it.
    std::string laser = Grant("LaserGun", "5");
    Reload();
    EXPECT_EQ(StaticVariables::nameItemBasaGun[0], "PaperGun");
    EXPECT_EQ(StaticVariables::nameItemBasaGun[1], "LaserGun");
    EXPECT_EQ(StaticVariables::idGun[1], laser);
    EXPECT_EQ(StaticVariables::nameGun[1], "granted");
    EXPECT_EQ(StaticVariables::UsedGun[1], "false");
    EXPECT_EQ(StaticVariables::currentDurability[1], 4);
    EXPECT_EQ(StaticVariables::maxDurability[1], 5);
    EXPECT_EQ(StaticVariables::upTower1[1], 1);
    EXPECT_EQ(StaticVariables::upTower2[1], 2);
    EXPECT_EQ(StaticVariables::upBullet1[1], 3);
    EXPECT_EQ(StaticVariables::premiumDamage[1], 5);
    // Starter and granted gun make two. The slot after them has an empty name.
    EXPECT_EQ(StaticVariables::open_cells, 2);
    EXPECT_EQ(StaticVariables::Time_Investigate_GunName, "none");
    EXPECT_TRUE(StaticVariables::nameItemBasaGun[2].empty());
    EXPECT_FALSE(Armed());
}

TEST_F(SlotReload, MalformedCustomDataLeavesTheSlotsAsTheyWere) {
    Grant("LaserGun");
    Reload();
    // These are copies, so the reload below cannot change them.
    auto names = StaticVariables::nameItemBasaGun;
    auto ids = StaticVariables::idGun;
    // An item without its durability and upgrade keys, as a broken tool might leave it.
    Call("TestGrant", {{"itemId", "BulletGun"}, {"name", "half"}});
    LogCapture log;
    Reload();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'currentDurability' is missing"));
    // The broken gun would have gone to slot 2, yet not even its name is written there: a failed
    // load leaves no half-filled slot behind.
    EXPECT_EQ(StaticVariables::nameItemBasaGun, names);
    EXPECT_EQ(StaticVariables::idGun, ids);
    EXPECT_TRUE(Armed()) << "the watchdog ends the wait with a full reload";
}

TEST_F(SlotReload, MoreGunsThanSlotsFillTheNineSlots) {
    // Ten grants and the starter make eleven guns for nine slots, so two are left out. The surplus
    // is logged as a warning and the load still finishes.
    for (int i = 0; i < 10; ++i)
        Grant("BulletGun");
    LogCapture log;
    Reload();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "more than nine guns"));
    // Slot 0 is skipped because the starter gun holds it.
    for (int slot = 1; slot < StaticVariables::SlotCount; ++slot)
        EXPECT_EQ(StaticVariables::nameItemBasaGun[static_cast<size_t>(slot)], "BulletGun") << slot;
    EXPECT_FALSE(Armed());
}

TEST_F(SlotReload, EquipTakesTheFirstEquippedGunOff) {
    std::string laser = Grant("LaserGun");
    Reload();
    std::string starter = StaticVariables::idGun[0];
    menu->UpdateDataGunClass.SaveUsedApply(laser);
    // Checked before a frame runs: the gun to take off is picked from the slots inside the call,
    // not from the server's answer.
    EXPECT_EQ(menu->UpdateDataGunClass.NowUsed, starter);
    // The frames cover the server call and the update of the slots.
    Engine::RunFrames(20);
    EXPECT_EQ(StaticVariables::UsedGun[0], "false");
    EXPECT_EQ(StaticVariables::UsedGun[1], "true");

    // No slot equipped: "none" is sent as the gun to take off.
    StaticVariables::UsedGun.fill("false");
    menu->UpdateDataGunClass.EquipeManager();
    EXPECT_EQ(menu->UpdateDataGunClass.NowUsed, "none");
}

TEST_F(SlotReload, AnotherPlayersGunIsRefusedAndTheSlotsStay) {
    // A second player on the same server, with its own starter gun.
    auto other = std::make_shared<InProcessBackendClient>(game.service);
    std::string foreign;
    other->LoginWithDeviceId(
        "other-device", true, [](const LoginResult &) {}, [](const BackendError &) {});
    ASSERT_TRUE(Engine::RunUntil([&] { return other->IsLoggedIn(); }, 5.0f));
    other->GetUserInventory([&](const InventoryResult &r) { foreign = r.items.at(0).instanceId; },
                            [](const BackendError &) {});
    ASSERT_TRUE(Engine::RunUntil([&] { return !foreign.empty(); }, 5.0f));

    Reload();
    // Taken after a successful reload, so the comparison is against filled slots.
    auto used = StaticVariables::UsedGun;
    auto ids = StaticVariables::idGun;
    LogCapture log;
    menu->UpdateDataGunClass.SaveUsedApply(foreign);
    Engine::RunFrames(20);
    EXPECT_TRUE(log.Contains("FULL RESULT: NOT_OWNER"));
    EXPECT_EQ(StaticVariables::UsedGun, used);
    EXPECT_EQ(StaticVariables::idGun, ids);
    // Fixes the actual value, as the comparison above would also hold if both sides were wrong in
    // the same way.
    EXPECT_EQ(StaticVariables::UsedGun[0], "true");
    // A refusal is still an answer, so the wait is over and no full reload follows.
    EXPECT_FALSE(Armed());

    std::string equipped;
    // The slots hold only the menu player's guns, so the other player's state is read from the
    // server through that player's own client.
    other->GetUserInventory([&](const InventoryResult &r) { equipped = r.items.at(0).customData.at("equiped"); },
                            [](const BackendError &) {});
    ASSERT_TRUE(Engine::RunUntil([&] { return !equipped.empty(); }, 5.0f));
    EXPECT_EQ(equipped, "true") << "the other player's gun is untouched";
}
} // namespace
