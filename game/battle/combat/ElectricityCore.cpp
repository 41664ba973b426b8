/*
 * Turns the beam end's first stopping contact into a visual, damage dealt by the owner alone, and
 * a negative lifeTime that makes Electricity::Update end the beam.
 */
#include "ElectricityCore.h"

#include "Electricity.h"
#include "engine/Engine.h"
#include "physics/Collider.h"

void ElectricityCore::OnTriggerEnter(Collider *other) {
    if (used || !electricity)
        return;
    const std::string &tag = other->gameObject()->tag;
    Transform *parent = other->transform()->parent();
    GameObject *tank = tag == "Player" && parent ? parent->gameObject() : nullptr;
    // Called before the pass-through test, so it also receives contacts that do not stop the beam.
    electricity->AreaRule(tag, tank);
    if (tag == "Bullets" || tag == "Floor" || (tag == "Player" && tank == electricity->ShooterTank()))
        return;
    electricity->SpawnVisual(electricity->prefabExpl, transform()->position());
    if (tag == "Player" && electricity->IsOwner())
        electricity->DealDamageOnPlayer(tank, electricity->coreDamage, electricity->ShooterTank());
    used = true;
    electricity->lifeTime = -1;
}
