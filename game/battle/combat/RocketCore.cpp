/*
 * The used flag splits the rocket's life in two: until an armed contact sets it, the owner's
 * Update only aims; afterwards it waits for the sound to finish and then destroys the rocket over
 * the network.
 */
#include "RocketCore.h"

#include "DamageRules.h"
#include "Rocket.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

void RocketCore::Update() {
    if (!rocket || !rocket->IsOwner())
        return;
    if (!used) {
        if (rocket->bulletUpgradeType_2 == BulletUpgradeType_2::Aim)
            rocket->AutoAim();
        return;
    }
    sinceUsed += Time::deltaTime;
    AudioSource *sound = GetComponent<AudioSource>();
    // A missing source counts as a finished sound, so removal does not depend on having one.
    if (!sound || !sound->isPlaying() || sinceUsed >= MaxSoundWait)
        rocket->NetDestroy();
}

void RocketCore::OnTriggerEnter(Collider *other) {
    if (used || !rocket)
        return;
    const std::string &tag = other->gameObject()->tag;
    Transform *parent = other->transform()->parent();
    rocket->AreaRule(tag, tag == "Player" && parent ? parent->gameObject() : nullptr);
    // Compares time left, not time flown: at 6.8 or more the contact is ignored and the rocket
    // flies on.
    if (tag == "Bullets" || tag == "Player" || !(rocket->lifeTime < ArmedBelow))
        return;
    Vector3 centre = transform()->position();
    rocket->Explosion(rocket->prefabExpl, centre, true);
    // Only the owner deals damage, so one blast is not counted again by each client.
    if (rocket->IsOwner()) {
        float r = rocket->radius;
        for (Collider *c : Physics::OverlapSphere(centre, r, rocket->layerMask)) {
            Transform *tank = c->transform()->parent();
            float d = Vector3::Distance(c->transform()->position(), centre);
            rocket->DealDamageOnPlayer(tank ? tank->gameObject() : nullptr,
                                       DamageRules::DistanceDamage(rocket->coreDamage, r, d), rocket->ShooterTank());
        }
    }
    used = true;
}
