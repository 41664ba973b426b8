/*
 * Holds a name plate and smile bubble over one tank. Awake registers the message handlers,
 * "SetTarget" then binds the tank and fills in the name once, Update times the bubble and removes
 * the plate when the tank is gone, and LateUpdate follows the tank's position.
 */
#include "PlayerUI.h"

#include "GameManager.h"
#include "ScreenOverlay.h"
#include "engine/Engine.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "relay/RoomState.h"
#include "ui/Image.h"
#include "ui/Text.h"

void PlayerUI::Awake() {
    ScreenOverlay::AttachToCanvas(gameObject());
    OnMessage<TankController *>("SetTarget", [this](TankController *target) { SetTarget(target); });
    OnMessage<int>("ShowSmile", [this](int id) { ShowSmile(id); });
}

void PlayerUI::SetTarget(TankController *target) {
    if (!target) {
        Log::Error("PlayerUI: SetTarget without a tank on " + gameObject()->name);
        return;
    }
    _target = Ref<TankController>(target);
    _targetTransform = Ref<Transform>(target->transform());
    if (!PlayerNameText)
        return;
    // The name in the tank's StateController wins; the network owner's name is used only for a
    // tank without one.
    if (StateController *brain = target->Brain())
        PlayerNameText->text = brain->nickName;
    else if (NetView *view = target->View(); view && view->Owner())
        PlayerNameText->text = view->Owner()->nickName;
}

void PlayerUI::ShowSmile(int id) {
    // A smile already on show is neither replaced nor prolonged; the new one is dropped.
    if (!chatSmile || chatSmile->gameObject()->activeSelf())
        return;
    chatTimer = SmileSeconds;
    // An id outside the pack still opens the bubble, with the picture it had before.
    if (id >= 0 && id < static_cast<int>(smilesPack.size()))
        chatSmile->sprite = smilesPack[id];
    else
        Log::Warning("PlayerUI: no smile picture " + std::to_string(id));
    chatSmile->gameObject()->SetActive(true);
}

void PlayerUI::Update() {
    if (chatSmile && chatSmile->gameObject()->activeSelf()) {
        chatTimer -= Time::deltaTime;
        if (chatTimer < 0)
            chatSmile->gameObject()->SetActive(false);
    }
    // This also removes a plate that no SetTarget has bound by its first Update.
    if (!_target)
        Object::Destroy(gameObject());
}

void PlayerUI::LateUpdate() {
    GameManager *gm = GameManager::instance;
    bool aiming = gm && gm->isGameRun && gm->turn == 0;
    // Equality means the label is in the wrong state (visible while aiming, or hidden otherwise),
    // so SetActive runs only on a change.
    if (PlayerNameText && PlayerNameText->gameObject()->activeSelf() == aiming)
        PlayerNameText->gameObject()->SetActive(!aiming);
    if (Transform *followed = _targetTransform.get()) {
        // With the default values the plate aims at a point 1 + 2 = 3 units above the tank's
        // position.
        _targetPosition = followed->position() + Vector3(0, _characterControllerHeight + ScreenOffset, 0);
        Vector3 screen = ScreenOverlay::WorldToScreen(_targetPosition);
        ScreenOverlay::PlaceAt(transform(), Vector2(screen.x, screen.y));
    }
}
