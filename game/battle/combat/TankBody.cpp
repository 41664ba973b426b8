/*
 * Keeps a single animator trigger pending at a time and ends a push on the root object when the
 * body enters something on a blocking layer.
 */
#include "TankBody.h"

#include "Buffs.h"
#include "CombatLayers.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "ui/Animator.h"

void TankBody::Trigger(const std::string &name) {
    if (!animator)
        return;
    for (const char *t : {"Start", "Stop", "Hit", "Shoot"})
        animator->ResetTrigger(t);
    animator->SetTrigger(name);
}

bool TankBody::Blocks(const GameObject *other) {
    // Layer 3, for example, becomes bit value 8 and is tested against the mask.
    return other && ((1 << other->layer) & CombatLayers::BlockingMask()) != 0;
}

void TankBody::OnTriggerEnter(Collider *other) {
    if (!Blocks(other->gameObject()))
        return;
    Transform *root = transform()->root();
    if (Buffs *buffs = root->gameObject()->GetComponent<Buffs>())
        buffs->StopPush();
}
