/*
 * Flies in a straight line to a fixed point and destroys itself on arrival or when its time runs
 * out; until SetTarget is called it does nothing.
 */
#include "NeighborDamageBullet.h"

#include "engine/Engine.h"

void NeighborDamageBullet::SetTarget(Vector3 pos) {
    targetPos = pos;
    transform()->LookAt(pos);
    speed = 5;
    lifeTime = 2;
    hasTarget = true;
}

void NeighborDamageBullet::Update() {
    if (!hasTarget)
        return;
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), targetPos, speed * Time::deltaTime));
    // At speed 5 for 2 seconds it covers about 10 units, so a farther target is never reached.
    if (Vector3::Distance(transform()->position(), targetPos) < 0.05f) {
        Object::Destroy(gameObject());
        return;
    }
    lifeTime -= Time::deltaTime;
    if (lifeTime < 0)
        Object::Destroy(gameObject());
}
