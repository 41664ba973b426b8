#pragma once
#include <memory>
#include <string>

#include "BackendTestSupport.h"
#include "backend/InProcessBackendClient.h"
#include "engine/EngineContext.h"
#include "server/ads/AdService.h"
#include "../../support/FakeBattleLedger.h"

class InitializationPlayer;

// A headless game on the in-process backend: the redirect scene "loading" stands in for the boot (it
// makes the persistent services once and starts the login chain), "tutorial" is a stub that finishes the
// tutorial at once, and "interface menu" is the account's menu scene. Restores every static it touches.
class AccountHarness {
public:
    explicit AccountHarness(const std::string &deviceId = "device-A");
    ~AccountHarness();
    // Puts back every static the game's start-up touches: engine, backend client, profile, flags and services.
    static void RestoreGameState();

    void Boot();
    InitializationPlayer *Login() const;
    std::string Scene() const;
    // How often each scene has been loaded since the boot.
    int Loads(const std::string &scene) const;

    EngineContext engine;
    TempStore store;
    TestClock clock;
    // The relay's record of battles that the backend checks results against, written by the tests that
    // play a battle, and the ad service beside the backend on the game's clock, as in the embedded game.
    std::shared_ptr<FakeBattleLedger> ledger = std::make_shared<FakeBattleLedger>();
    std::shared_ptr<AdService> ads;
    std::shared_ptr<BackendService> service;
    std::shared_ptr<InProcessBackendClient> client;
    // When false the boot stand-in creates InitializationPlayer without calling StartInit.
    bool startLogin = true;

private:
    int listener = 0;
};
