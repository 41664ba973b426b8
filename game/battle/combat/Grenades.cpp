/*
 * Plays a sound and a visual at each bounce, then blasts when the fuse runs out. Update shows the
 * explosion before its owner check, after which the owner alone deals the radius damage and
 * removes the grenade, or else counts lifeTime down.
 */
#include "Grenades.h"

#include "DamageRules.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Physics.h"

void Grenades::OnCollisionEnter(const Collision &collision) {
    PlayImpactSound();
    Transform *parent = collision.collider ? collision.collider->transform()->parent() : nullptr;
    AreaRule(collision.collider ? collision.collider->gameObject()->tag : collision.tag(),
             parent ? parent->gameObject() : nullptr);
    SpawnVisual(prefabExpl, transform()->position());
}

void Grenades::Update() {
    TrackOwnerAlive();
    if (lifeTime < FuseAt)
        Explosion(prefabDestroyEffect, transform()->position(), true);
    if (!IsOwner())
        return;
    if (bulletUpgradeType_2 == BulletUpgradeType_2::Aim)
        AutoAim();
    // The fuse ends at FuseAt, not at zero: a grenade starting with a lifeTime of 5 blasts after
    // 0.625 seconds.
    if (lifeTime < FuseAt) {
        Vector3 centre = transform()->position();
        for (Collider *c : Physics::OverlapSphere(centre, radius, layerMask)) {
            Transform *parent = c->transform()->parent();
            float d = Vector3::Distance(c->transform()->position(), centre);
            DealDamageOnPlayer(parent ? parent->gameObject() : nullptr,
                               DamageRules::DistanceDamage(coreDamage, radius, d), ShooterTank());
        }
        NetDestroy();
        return;
    }
    lifeTime -= Time::deltaTime;
}
