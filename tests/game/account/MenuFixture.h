#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "AccountHarness.h"
#include "backend/BackendTypes.h"

class GameObject;

// A new account booted to the menu scene on the in-process backend.
class MenuFixture : public ::testing::Test {
protected:
    MenuFixture();

    // Runs a server function as the player and waits for its answer.
    FunctionResult Call(const std::string &name, const nlohmann::json &arguments);
    // A battle saved on the server, as the battle screen does, with the starter gun or the gun given.
    void PlayBattle(const std::string &outcome, int damage, int kills, const std::string &gun = "");
    // Opens the menu scene again, which starts its pending-reward chain.
    void OpenMenu();
    // The server's balances by currency code.
    std::map<std::string, int> ServerBalances();
    InventoryResult ServerInventory();
    // The player's user-data value under key as the server holds it; nothing when the key is absent.
    std::optional<std::string> ServerUserData(const std::string &key);
    // The descendant of the menu canvas at that path.
    GameObject *Part(const std::string &path);
    void Press(const std::string &path);

    AccountHarness game;
};
