#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AccountHarness.h"
#include "backend/InProcessBackendClient.h"

class GameObject;
class InAppManager;
class PremiumShopUI;

// The in-process transport, keeping the argument record of every server function call it sends.
class RecordingBackendClient : public InProcessBackendClient {
public:
    using InProcessBackendClient::InProcessBackendClient;
    // {"name", "arguments"} of each call, in order; failed sends included.
    std::vector<nlohmann::json> calls;
    std::vector<nlohmann::json> CallsOf(const std::string &name) const;

protected:
    void Transmit(std::string_view operation, const std::string &ticket, std::string body, Reply reply) override;
};

// A new account booted to the menu scene, its server function calls recorded.
class ShopFixture : public ::testing::Test {
protected:
    ShopFixture();

    InAppManager *InApp();
    PremiumShopUI *Shop();
    // The descendant of the menu canvas at that path.
    GameObject *Part(const std::string &path);
    bool Shown(const std::string &path);
    std::string TextOf(GameObject *holder, const std::string &child = "Text");
    // The last UI sound played, as "clip,source".
    std::string LastSound();

    // Straight on the server's store.
    void ServerChange(const std::string &code, int delta);
    void ServerGrant(const std::string &itemId, const std::string &damage, const std::string &range,
                     const std::string &rateOfFire);
    std::map<std::string, int> ServerBalances();
    size_t ServerItems();
    // A battle of the starter gun saved on the server, then the menu opened again (its reward chain runs).
    void PlayBattleAndOpenMenu(const std::string &outcome, int damage, int kills);
    nlohmann::json Call(const std::string &name, const nlohmann::json &arguments);

    AccountHarness game;
    std::shared_ptr<RecordingBackendClient> recorder;

private:
    int64_t Account();
};
