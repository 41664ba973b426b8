/*
 * Tracks whether something blocks the way ahead, and clears the flag once at the start of turn 0.
 */
#include "TankBumper.h"

#include "TankBody.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "physics/Collider.h"

void TankBumper::Update() {
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    // droppedHitBox limits the reset to one frame per turn 0; turn 1 rearms it.
    if (gm->turn == 0 && !droppedHitBox) {
        isHitSomething = false;
        droppedHitBox = true;
    } else if (gm->turn == 1) {
        droppedHitBox = false;
    }
}

void TankBumper::OnTriggerStay(Collider *other) {
    if (other->gameObject() != gameObject() && TankBody::Blocks(other->gameObject()))
        isHitSomething = true;
}

// If another blocker still touches, its next stay event sets the flag again.
void TankBumper::OnTriggerExit(Collider *other) {
    if (TankBody::Blocks(other->gameObject()))
        isHitSomething = false;
}
