#include "Electricity.h"

#include "engine/Engine.h"

void Electricity::Start() {
    Bullet::Start();
    Vector3 here = transform()->position();
    if (startPos)
        startPos->SetPosition(here);
    if (endPos)
        endPos->SetPosition(here);
}

void Electricity::Update() {
    TrackOwnerAlive();
    if (lifeTime < 0 && endPos)
        SpawnVisual(prefabDestroyEffect, endPos->position());
    if (!IsOwner())
        return;
    if (lifeTime < 0) {
        NetDestroy();
        return;
    }
    if (bulletUpgradeType_2 == BulletUpgradeType_2::Aim)
        AutoAim();
    if (endPos)
        endPos->SetPosition(endPos->position() + endPos->forward() * FrameStep(0.1f));
    lifeTime -= Time::deltaTime;
}
