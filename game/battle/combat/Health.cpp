#include "Health.h"

#include <algorithm>

#include "NetView.h"
#include "TankController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "relay/Relay.h"

void Health::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (view)
        view->OnRpc("TakeDamage", [this](const RpcCall &call) {
            if (call.args.size() >= 2)
                TakeDamage(call.args[0].Or<int32_t>(0), call.args[1].Or<int32_t>(0));
        });
}

void Health::TakeDamage(int amount, int attackerViewId) {
    if (!view || !view->IsMine() || isDead || amount <= 0)
        return;
    GameManager *gm = GameManager::instance;
    TankController *tank = GetComponent<TankController>();
    int absorbed = std::min(armor, amount);
    armor -= absorbed;
    currentHealth -= amount - absorbed;
    if (currentHealth <= 0) {
        GameObject *attacker = NetView::Find(attackerViewId);
        TankController *attackerTank = attacker ? attacker->GetComponent<TankController>() : nullptr;
        if (attackerTank && !attackerTank->isBot && attackerTank->View())
            Relay::Client().AddPlayerInt(attackerTank->View()->ownerActor, "Kills", 1);
    }
    if (gm && tank && gm->gmType != GameModeType::DM) {
        Team side = tank->GetTeam();
        if (side == Team::Red)
            gm->AddRoomProperties("BlueTeamDamage", amount);
        else if (side == Team::Blue)
            gm->AddRoomProperties("RedTeamDamage", amount);
    }
    if (currentHealth <= 0)
        Die();
}

void Health::Die() {
    isDead = true;
    currentHealth = 0;
    GameManager *gm = GameManager::instance;
    TankController *tank = GetComponent<TankController>();
    if (gm && tank) {
        gm->AddRoomProperties(GameManager::LivingCountKey(tank->GetTeam(), gm->gmType), -1);
        if (!tank->isBot) {
            Relay::Client().SetLocalPlayerProperties({{"Alive", int32_t(0)}});
            if (gm->gmType != GameModeType::Classic)
                gm->SavePlayerStats(false);
        }
    }
    Relay::Client().Destroy(view->viewId);
}
