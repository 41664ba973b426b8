#include "StateController.h"

#include "NetView.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"

void StateController::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    view->AddStream(
        [this](wire::Value::Array &out) {
            out.emplace_back(static_cast<uint8_t>(team));
            out.emplace_back(nickName);
            out.emplace_back(int32_t(damageAmount));
            out.emplace_back(int32_t(iconId));
            out.emplace_back(region);
            for (int v : {static_cast<int>(tankType), static_cast<int>(tankLevel), static_cast<int>(towerBaseType),
                          static_cast<int>(towerUpgradeType_1), static_cast<int>(towerUpgradeType_2),
                          static_cast<int>(bulletUpgradeType_1), static_cast<int>(bulletUpgradeType_2)})
                out.emplace_back(int32_t(v));
        },
        [this](const wire::Value::Array &in, size_t &at) {
            if (in.size() < at + 12) {
                at = in.size();
                return;
            }
            team = static_cast<Team>(in[at++].Or<uint8_t>(static_cast<uint8_t>(team)));
            nickName = in[at++].Or<std::string>(nickName);
            damageAmount = in[at++].Or<int32_t>(damageAmount);
            iconId = in[at++].Or<int32_t>(iconId);
            region = in[at++].Or<std::string>(region);
            // Out-of-range loadout values from a peer become None, which assembles nothing.
            auto next = [&](int count) {
                int v = NetView::ReadInt(in, at, 0);
                return v >= 0 && v < count ? v : 0;
            };
            tankType = static_cast<TankType>(next(4));
            tankLevel = static_cast<TankLevel>(next(4));
            towerBaseType = static_cast<TowerBaseType>(next(7));
            towerUpgradeType_1 = static_cast<TowerUpgradeType_1>(next(4));
            towerUpgradeType_2 = static_cast<TowerUpgradeType_2>(next(4));
            bulletUpgradeType_1 = static_cast<BulletUpgradeType_1>(next(4));
            bulletUpgradeType_2 = static_cast<BulletUpgradeType_2>(next(4));
        });
}

void StateController::SetupAI(bool aiActivation, Team newTeam, const std::string &newName) {
    team = newTeam;
    damageAmount = 0;
    aiActive = aiActivation;
    bool tutorial = GameManager::instance && GameManager::instance->gmType == GameModeType::Tutorial;
    if (tutorial || !newName.empty())
        nickName = newName;
    iconId = Random::Range(0, 8);
    static const char *regions[] = {"RU", "EN", "CN", "DE"};
    region = regions[Random::Range(0, 4)];
    if (view)
        view->SendStream();
}

void StateController::SpawnPencil() {
    GameObject *pen = GameObject::Create("BotPencil");
    pen->transform()->SetPosition(transform()->position() + Vector3(0, 0.23f, 0));
    pencilObj = Ref<GameObject>(pen);
}

void StateController::AddDamage(int amount) {
    damageAmount += amount;
}
