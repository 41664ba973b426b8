#include "Bullet.h"

#include "NetView.h"
#include "StateController.h"
#include "TankController.h"
#include "game/battle/flow/GameManager.h"
#include "relay/Relay.h"

void Bullet::DealDamageOnPlayer(TankController &shooter, TankController &victim, int damage) {
    NetView *victimView = victim.View();
    NetView *shooterView = shooter.View();
    if (!victimView || !shooterView)
        return;
    victimView->RPC("TakeDamage", wire::RpcTarget::All, {static_cast<int32_t>(damage), shooterView->viewId});
    if (GameManager::instance && GameManager::instance->isGameOver)
        return;
    if (StateController *brain = shooter.Brain())
        brain->AddDamage(damage);
    else if (shooter.isLocalPlayer)
        Relay::Client().AddPlayerInt(Relay::Client().LocalActor(), "DamageAmount", damage);
}
