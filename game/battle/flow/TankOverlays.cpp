/*
 * Creates the overlays at the tank and binds each right after its creation, so a receiver must
 * register its "SetTarget" handler in Awake, before the message is sent.
 */
#include "TankOverlays.h"

#include "engine/Engine.h"
#include "game/battle/combat/TankController.h"

void TankOverlays::Start() {
    TankController *tank = GetComponent<TankController>();
    if (!tank) {
        Log::Error("TankOverlays: no tank on " + gameObject()->name);
        return;
    }
    auto overlay = [&](const std::string &prefab) {
        if (GameObject *go = Prefabs::Instantiate(prefab, transform()->position()))
            go->SendMessage("SetTarget", tank);
    };
    overlay(playerUIPrefab);
    if (!tank->isLocalPlayer)
        overlay(targetMarksPrefab);
    overlay(healthUIPrefab);
}
