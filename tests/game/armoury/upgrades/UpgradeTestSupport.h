#pragma once
#include <string>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "engine/Engine.h"
#include "game/armoury/GroupPriceUpgrade.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "ui/Button.h"
#include "ui/Image.h"

// Test function {"itemId", "t1", "t2", "b1", "b2", "running", "branch", "start"}: grants a gun with all its
// custom data, its rows and running upgrade as given.
inline nlohmann::json GrantTestGun(ServerFunctionContext &context, const FunctionArgs &args) {
    ItemRecord item = context.GrantItem(args.Text("itemId"), {{"GunName", "granted"},
                                                              {"equiped", "false"},
                                                              {"currentDurability", "3"},
                                                              {"maxDurability", "3"},
                                                              {"towerUpgrade1", args.Text("t1", "0")},
                                                              {"towerUpgrade2", args.Text("t2", "0")},
                                                              {"bulletUpgrade1", args.Text("b1", "0")},
                                                              {"bulletUpgrade2", args.Text("b2", "0")},
                                                              {"premiumDamage", "0"},
                                                              {"premiumRange", "0"},
                                                              {"premiumRateOfFire", "0"},
                                                              {"timeUpgrade", args.Text("start", "0")},
                                                              {"itemTimeUpgrade", args.Text("running", "none")},
                                                              {"valueTimeUpgrade", args.Text("branch", "0")}});
    return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
}

// The menu scene of a new account with the upgrade screen, and what the inventory cell and the edit screen
// do around it: load a gun into the screen and redraw the nodes.
class UpgradeFixture : public MenuFixture {
protected:
    UpgradeFixture() {
        GunUpgrade::ResetSelection();
        AddTestFunctions(*game.service);
        game.service->AddFunction("TestGrantGun", GrantTestGun);
        // Every cell open, so that each granted gun sits in a cell that draws it.
        game.service->AddFunction("TestOpenAllCells", [](ServerFunctionContext &context, const FunctionArgs &) {
            context.SetUserData("OpenCells", "8");
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        Call("TestOpenAllCells", nlohmann::json::object());
        facade = GunUpgrade::instance;
        edit = EditMenu::instance;
    }
    ~UpgradeFixture() override { GunUpgrade::ResetSelection(); }

    std::string Grant(const nlohmann::json &data) {
        return Call("TestGrantGun", data).result.value("instanceId", std::string());
    }
    void Give(const std::string &code, int amount) { Call("TestChange", {{"code", code}, {"amount", amount}}); }
    int64_t ServerNow() const { return game.clock.now->load(); }
    void Wait(int seconds) { *game.clock.now += seconds; }

    void ReloadSlots() {
        edit->LoadDataGunClass.GetPlayerData();
        Engine::RunFrames(10);
    }
    // The gun's inventory cell opens the upgrade screen: its upgrade-view load, then the selection, whose
    // duration check of the collection needs the gun's kind already chosen.
    void LoadGun(int slot) {
        ReloadSlots();
        Cell(slot)->DrawingGunUpgrade();
        facade->SelectUpgradeGun(slot);
        Engine::RunFrames(10);
    }
    ItemInveroryCells *Cell(int slot) {
        return edit->SlotControllerClass.ItemInveroryCellsCS[static_cast<size_t>(slot)].get();
    }
    // The edit screen's redraw of every node after a tree drawing.
    void Redraw() {
        for (LineItemUpgrade &row : facade->LineItemUpgradeClass)
            for (Ref<upgrade_gun_item> &node : row.itemLine)
                node->RenderingLine();
    }
    upgrade_gun_item *Node(int row, int branch) {
        return facade->LineItemUpgradeClass[static_cast<size_t>(row)].itemLine[static_cast<size_t>(branch - 1)].get();
    }
    // The look a node shows: 0 locked, 1 upgradable, 2 upgrading, 3 done, 4 plain.
    static int Look(upgrade_gun_item *node) {
        auto on = [](const Ref<GameObject> &go) { return go && go->activeSelf(); };
        const VisualStates &v = node->visual_ui;
        if (on(v.time_obj))
            return 2;
        if (on(v.lock_obj))
            return 0;
        if (on(v.upgrade_obj))
            return 1;
        if (v.bg_img && v.bg.size() > 2 && v.bg_img->sprite == v.bg[2])
            return 3;
        return 4;
    }
    std::string Looks() {
        std::string out;
        for (int row = 0; row < 4; ++row) {
            for (int branch = 1; branch <= 3; ++branch)
                out += std::to_string(Look(Node(row, branch)));
            out += row < 3 ? " " : "";
        }
        return out;
    }
    bool UpgradeButtonsInteractable() {
        bool all = true;
        for (int row = 0; row < 4; ++row)
            for (int branch = 1; branch <= 3; ++branch)
                all = all && Node(row, branch)->visual_ui.upgrade_obj->GetComponent<Button>()->interactable;
        return all;
    }
    bool Armed() { return StableConnectionSecure::instance->isTimeOutListening; }

    GunUpgrade *facade = nullptr;
    EditMenu *edit = nullptr;
};
