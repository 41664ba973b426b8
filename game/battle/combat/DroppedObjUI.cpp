/*
 * Keeps a crate's text label on the canvas above the crate. Awake moves the label under the
 * canvas, then the SetTarget message hands it the crate and picks a text by crate type from the
 * cloud settings. From there Update refreshes a bomb's countdown and removes the label once the
 * crate is gone, while LateUpdate places it at the crate's projected screen position.
 */
#include "DroppedObjUI.h"

#include <charconv>

#include "DroppedObject.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace {
std::string Loc(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}
} // namespace

std::string DroppedObjUI::FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end pointer it returns sets the length.
    return std::string(buffer, result.ptr);
}

void DroppedObjUI::Awake() {
    OnMessage<DroppedObject *>("SetTarget", [this](DroppedObject *target) { SetTarget(target); });
    if (!JustText)
        JustText = Ref<Text>(GetComponent<Text>());
    if (GameObject *canvas = GameObject::Find("Canvas")) {
        // Beneath the other screen elements.
        transform()->SetParent(canvas->transform(), true);
        transform()->SetAsFirstSibling();
        transform()->SetLocalScale(Vector3::one());
    }
}

void DroppedObjUI::SetText(const std::string &text) {
    if (Text *label = JustText.get())
        label->text = text;
}

void DroppedObjUI::SetTarget(DroppedObject *target) {
    if (!target) {
        Log::Error("<Color=Red><b>Missing</b></Color> DroppedObject target for the crate label");
        return;
    }
    // Stored before the settings check, so the label follows its crate, and a bomb still gets its
    // countdown, when there are no settings.
    _target = Ref<DroppedObject>(target);
    _targetTransform = Ref<Transform>(target->transform());
    const GameCloudPreference *c = GameCloudPreference::instance;
    if (!c)
        return;
    switch (target->type) {
    case DroppedObjectType::Bomb:
        SetText(std::to_string(c->bombTurnsDuration) + " " + Loc("bombExplosionMsg"));
        break;
    case DroppedObjectType::Heal:
        SetText(std::to_string(c->healHP) + " " + Loc("healPackMsg"));
        break;
    case DroppedObjectType::Golds:
        SetText(std::to_string(c->goldsAmount) + " " + Loc("goldPackMsg"));
        break;
    case DroppedObjectType::IncreaseAmmo:
        SetText(Loc("increaseAmmoMsg") + FloatText(c->incAmmoMulti));
        break;
    case DroppedObjectType::ProtectBubble:
        SetText(Loc("protectivBubbleMsg") + " " + std::to_string(c->protectBubbleDamage));
        break;
    default:
        break;
    }
}

void DroppedObjUI::Update() {
    DroppedObject *target = _target.get();
    if (!target) {
        Object::Destroy(gameObject());
        return;
    }
    // The timer starts at zero, so the first refresh comes at once and later ones every
    // RefreshInterval.
    updateTimer -= Time::deltaTime;
    if (updateTimer >= 0)
        return;
    // "Turns" counts down toward explosionTurn. With a current value of 10 and an explosionTurn of
    // 8 the label shows 2, then 1, then the "now" text.
    if (target->type == DroppedObjectType::Bomb && GameManager::instance) {
        int turns = GameManager::instance->GetRoomProperties("Turns");
        SetText(turns == target->explosionTurn
                    ? Loc("bombExplosionNowMsg")
                    : std::to_string(turns - target->explosionTurn) + " " + Loc("bombExplosionMsg"));
    }
    updateTimer = RefreshInterval;
}

void DroppedObjUI::LateUpdate() {
    Transform *followed = _targetTransform.get();
    Camera *camera = Camera::main();
    if (!followed || !camera)
        return;
    // With the default values the label sits 1 + 2 = 3 units above the crate's origin.
    _targetPosition = followed->position() + Vector3(0, _characterControllerHeight + ScreenOffset, 0);
    Vector3 screen = camera->WorldToScreenPoint(_targetPosition);
    Canvas *canvas = gameObject()->GetComponentInParent<Canvas>();
    Vector2 pixel(screen.x, screen.y);
    transform()->SetPosition(canvas ? canvas->rootCanvas()->ScreenToWorldPoint(pixel)
                                    : Canvas::DefaultScreenToWorld(pixel));
}
