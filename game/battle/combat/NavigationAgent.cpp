/*
 * Turns and drives a tank toward one ground point, a little each frame, and keeps the tank's
 * isMove flag and its drive animation in step with that. A destination alone moves nothing:
 * updateRotation and updatePosition both start false and switch turning and driving on separately.
 */
#include "NavigationAgent.h"

#include "Buffs.h"
#include "TankBody.h"
#include "TankBumper.h"
#include "TankController.h"
#include "engine/Engine.h"

void NavigationAgent::Awake() {
    tankController = Ref<TankController>(GetComponent<TankController>());
    buffs = Ref<Buffs>(GetComponent<Buffs>());
    updatePosition = updateRotation = false;
    ResetDestination();
}

void NavigationAgent::SetDestination(Vector3 p) {
    targetPosition = Vector3(p.x, 0, p.z);
    hasDestination = true;
    Vector3 here = transform()->position();
    Vector3 facing = targetPosition - Vector3(here.x, 0, here.z);
    // A target right at the tank's own ground position gives no direction to look along, so the
    // present rotation is kept.
    targetRotation = facing.sqrMagnitude() > 0 ? Quaternion::LookRotation(facing) : transform()->rotation();
}

void NavigationAgent::ResetDestination() {
    targetPosition = Vector3::zero();
    hasDestination = false;
    targetRotation = Quaternion::identity();
}

void NavigationAgent::StopAnimation() {
    // "Stop" fires only when leaving the driving state, so calling this every frame while standing
    // triggers nothing more.
    if (animState == 1 && tankController && tankController->tankBody)
        tankController->tankBody->Trigger("Stop");
    animState = 0;
}

void NavigationAgent::Update() {
    TankController *tank = tankController.get();
    // Cleared first on each update, so it ends up true only in a frame that turned or drove.
    if (tank)
        tank->isMove = false;
    if (!HasDestination())
        return;
    float dt = Time::deltaTime;
    if (updateRotation) {
        // Covers a share of the remaining angle: at speed 4 and a 0.02 s frame, 0.02 * (2 + 2) = 8
        // percent, so the turn slows as it closes in.
        transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), targetRotation, dt * (speed * 0.5f + 2)));
        if (tank)
            tank->isMove = true;
    }
    if (!updatePosition)
        return;
    TankBody *body = tank ? tank->tankBody.get() : nullptr;
    if (body && body->bumper && body->bumper->isHitSomething) {
        StopAnimation();
        return;
    }
    Vector3 here = transform()->position();
    bool pushed = buffs && buffs->isImpulseTranslating;
    if (Vector3::Distance(here, targetPosition) > StopDistance && !pushed) {
        if (tank)
            tank->isMove = true;
        transform()->SetPosition(here + (targetPosition - here).normalized() * (dt * speed));
        if (animState != 1) {
            if (body)
                body->Trigger("Start");
            animState = 1;
        }
    } else {
        StopAnimation();
    }
}
