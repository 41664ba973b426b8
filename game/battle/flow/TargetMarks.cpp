/*
 * Projects the tank to the screen each LateUpdate, then either hides all marks or picks one and
 * clamps it to the border. Update refreshes the team that decides whether a mark may show, and
 * destroys the marker once its tank is gone.
 */
#include "TargetMarks.h"

#include "HealthUI.h"
#include "ScreenOverlay.h"
#include "engine/Engine.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"

void TargetMarks::Awake() {
    ScreenOverlay::AttachToCanvas(gameObject());
    OnMessage<TankController *>("SetTarget", [this](TankController *target) { SetTarget(target); });
}

void TargetMarks::SetTarget(TankController *target) {
    if (!target) {
        Log::Error("TargetMarks: SetTarget without a tank on " + gameObject()->name);
        return;
    }
    _target = Ref<TankController>(target);
    _targetTransform = Ref<Transform>(target->transform());
    stateController = Ref<StateController>(target->GetComponent<StateController>());
}

void TargetMarks::Update() {
    TankController *tank = _target.get();
    if (!tank) {
        Object::Destroy(gameObject());
        return;
    }
    HealthUI::ReadTeam(*tank, stateController.get(), team);
}

void TargetMarks::ShowOnly(const GameObject *shown) {
    // Null matches none of the existing marks, so it hides them all; SetActive is called only
    // where the state changes.
    for (const Ref<GameObject> *mark : {&markUp, &markSide, &markDiagLeft, &markDiagRight})
        if (GameObject *go = mark->get(); go && go->activeSelf() != (go == shown))
            go->SetActive(go == shown);
}

void TargetMarks::LateUpdate() {
    if (Transform *followed = _targetTransform.get()) {
        _targetPosition = followed->position();
        Vector3 screen = ScreenOverlay::WorldToScreen(_targetPosition);
        ScreenOverlay::PlaceAt(transform(), Vector2(screen.x, screen.y));
    }
    Vector2 p = ScreenOverlay::ScreenPointOf(transform());
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    bool insideX = p.x > 0 && p.x<w, insideY = p.y> 0 && p.y < h;
    if (insideX && insideY) {
        ShowOnly(nullptr);
        return;
    }
    // Teammates get no mark. A tank of team None skips this test and is still marked, even when
    // the local team is None too.
    if (team != Team::None && team == HealthUI::LocalTeam()) {
        ShowOnly(nullptr);
        return;
    }
    // Inside vertically means the tank is off to the left or right; inside horizontally means
    // above or below, and both of those use markUp.
    if (insideY)
        ShowOnly(markSide.get());
    else if (insideX)
        ShowOnly(markUp.get());
    else if ((p.x <= 0 && p.y >= h) || (p.x >= w && p.y <= 0))
        ShowOnly(markDiagRight.get());
    else
        ShowOnly(markDiagLeft.get());
    if (p.x <= 0)
        p.x = 0;
    if (p.x >= w)
        p.x = w;
    if (p.y <= 0)
        p.y = 0;
    if (p.y >= h)
        p.y = h;
    ScreenOverlay::PlaceAt(transform(), p);
}
