/*
 * Shows and sounds each hit of the ball on every client that sees it, while damage from passing
 * through a tank, homing and the end of its life are left to the owner. A hit does not end the
 * ball here; only its lifetime does.
 */
#include "PaperBullet.h"

#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Collision.h"

void PaperBullet::OnTriggerEnter(Collider *other) {
    SpawnVisual(prefabExpl, transform()->position());
    PlayImpactSound();
    if (!IsOwner() || other->gameObject()->tag != "Player")
        return;
    Transform *parent = other->transform()->parent();
    DealDamageOnPlayer(parent ? parent->gameObject() : nullptr, coreDamage, ShooterTank());
}

void PaperBullet::OnCollisionEnter(const Collision &collision) {
    Transform *parent = collision.collider ? collision.collider->transform()->parent() : nullptr;
    AreaRule(collision.collider ? collision.collider->gameObject()->tag : collision.tag(),
             parent ? parent->gameObject() : nullptr);
    SpawnVisual(prefabExpl, transform()->position());
    PlayImpactSound();
}

void PaperBullet::Update() {
    TrackOwnerAlive();
    if (lifeTime < 0)
        SpawnVisual(prefabDestroyEffect, transform()->position());
    if (!IsOwner())
        return;
    if (bulletUpgradeType_2 == BulletUpgradeType_2::Aim)
        AutoAim();
    // Tested before the countdown, so the ball goes in the update after lifeTime drops below zero;
    // the effect above has been spawned by then.
    if (lifeTime < 0) {
        NetDestroy();
        return;
    }
    lifeTime -= Time::deltaTime;
}
