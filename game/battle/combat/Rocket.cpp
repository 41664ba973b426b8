#include "Rocket.h"

#include "RocketCore.h"
#include "engine/Engine.h"

void Rocket::Awake() {
    Bullet::Awake();
    // The thrown body flies on its own; a child would be dragged along by the rocket that follows it.
    if (target)
        target->transform()->SetParent(nullptr);
    if (!IsOwner() && target)
        Object::Destroy(target.get());
}

void Rocket::Update() {
    TrackOwnerAlive();
    if (!IsOwner() || !target)
        return;
    lifeTime -= Time::deltaTime;
    Vector3 goal = target->transform()->position();
    transform()->LookAt(goal);
    transform()->SetPosition(Vector3::Lerp(transform()->position(), goal, Time::deltaTime * 3.0f));
}

void Rocket::OnDestroy() {
    if (target)
        Object::Destroy(target.get());
}
