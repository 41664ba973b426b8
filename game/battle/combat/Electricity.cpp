/*
 * Draws a beam between two points that both start at the firing point, the far one moving forward
 * on the owner's client. When lifeTime drops below zero, by the countdown or by ElectricityCore
 * setting it to -1, the end effect shows and the owner removes the beam.
 */
#include "Electricity.h"

#include "engine/Engine.h"
#include "ui/LineRenderer.h"

void Electricity::Start() {
    Vector3 here = transform()->position();
    if (startPos)
        startPos->SetPosition(here);
    if (endPos)
        endPos->SetPosition(here);
    Bullet::Start();
}

void Electricity::Update() {
    TrackOwnerAlive();
    if (LineRenderer *beam = GetComponent<LineRenderer>(); beam && startPos && endPos)
        beam->SetPositions({startPos->position(), endPos->position()});
    if (lifeTime < 0 && endPos)
        SpawnVisual(prefabDestroyEffect, endPos->position());
    // Other clients only draw the beam; steering, travel and ageing are the owner's.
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
