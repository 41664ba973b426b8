#include "TankController.h"

#include "NetView.h"
#include "StateController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/SmoothFollow.h"
#include "relay/Relay.h"

void TankController::Awake() {
    NetView *view = View();
    if (!view)
        return;
    if (view->isRoomObject || view->ownershipTransferred) {
        isBot = true;
        StateController *brain = GetComponent<StateController>();
        if (!brain)
            brain = gameObject()->AddComponent<StateController>();
        if (GameManager::instance)
            GameManager::instance->AddBot(brain);
    } else if (view->ownerActor == Relay::Client().LocalActor()) {
        isLocalPlayer = true;
        LocalPlayerInstance = Ref<GameObject>(gameObject());
    }
    view->OnRpc("SayToChat", [this](const RpcCall &call) {
        if (!call.args.empty())
            SayToChat(call.args[0].Or<int32_t>(0));
    });
}

void TankController::Start() {
    if (!isLocalPlayer)
        return;
    Camera *camera = Camera::main();
    SmoothFollow *rig = camera ? camera->gameObject()->GetComponentInParent<SmoothFollow>() : nullptr;
    if (rig)
        rig->target = Ref<Transform>(transform());
    else
        Log::Warning("No camera rig to follow the local tank");
}

void TankController::OnDestroy() {
    if (LocalPlayerInstance.get() == gameObject())
        LocalPlayerInstance.reset();
}

Team TankController::GetTeam() const {
    if (StateController *brain = Brain())
        return brain->team;
    NetView *view = View();
    return view ? static_cast<Team>(Relay::Client().GetTeam(view->ownerActor)) : Team::None;
}

NetView *TankController::View() const {
    return GetComponent<NetView>();
}

StateController *TankController::Brain() const {
    return isBot ? GetComponent<StateController>() : nullptr;
}

void TankController::SayToChat(int id) {
    lastSmile = id;
}
