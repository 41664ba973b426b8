#include "StateController.h"

#include "NetView.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"

void StateController::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (view)
        view->OnStream([this](const wire::Value::Array &values) {
            if (values.size() < 5)
                return;
            team = static_cast<Team>(values[0].Or<uint8_t>(0));
            nickName = values[1].Or<std::string>(nickName);
            damageAmount = values[2].Or<int32_t>(damageAmount);
            iconId = values[3].Or<int32_t>(iconId);
            region = values[4].Or<std::string>(region);
        });
}

void StateController::Update() {
    if (dirty && view && view->IsMine())
        Publish();
}

void StateController::Publish() {
    dirty = false;
    view->SendStream({static_cast<uint8_t>(team), nickName, static_cast<int32_t>(damageAmount),
                      static_cast<int32_t>(iconId), region});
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
    dirty = true;
}

void StateController::SpawnPencil() {
    GameObject *pen = GameObject::Create("BotPencil");
    pen->transform()->SetPosition(transform()->position() + Vector3(0, 0.23f, 0));
    pencilObj = Ref<GameObject>(pen);
}

void StateController::AddDamage(int amount) {
    damageAmount += amount;
    dirty = true;
}
