/*
 * Contact and ending are split: the trigger deals the damage and writes the outcome into lifeTime,
 * and the owner's next Update shows the matching effect, sets used and destroys the bullet over
 * the network.
 */
#include "RealBullet.h"

#include "engine/Engine.h"
#include "physics/Collider.h"

void RealBullet::OnTriggerEnter(Collider *other) {
    if (used)
        return;
    const std::string &tag = other->gameObject()->tag;
    Transform *parent = other->transform()->parent();
    GameObject *tank = parent ? parent->gameObject() : nullptr;
    AreaRule(tag, tag == "Player" ? tank : nullptr);
    if (!IsOwner() || tag == "Bullets")
        return;
    if (tag == "Player") {
        // The shooter's own tank is passed through, leaving lifeTime alone.
        if (tank == ShooterTank())
            return;
        DealDamageOnPlayer(tank, coreDamage, ShooterTank());
        lifeTime = -1;
    } else {
        lifeTime = -2;
    }
}

void RealBullet::Update() {
    TrackOwnerAlive();
    // Tested before the owner check, so a copy whose lifeTime is below zero shows the effect too.
    if (lifeTime <= -2)
        Explosion(prefabExpl, transform()->position(), false);
    else if (lifeTime < 0)
        SpawnVisual(prefabDestroyEffect, transform()->position());
    if (!IsOwner())
        return;
    if (!used && lifeTime < 0) {
        used = true;
    } else if (!used) {
        if (bulletUpgradeType_2 == BulletUpgradeType_2::Aim)
            AutoAim();
        transform()->SetPosition(transform()->position() + transform()->forward() * FrameStep(0.1f));
    }
    if (used) {
        NetDestroy();
        return;
    }
    lifeTime -= Time::deltaTime;
}
