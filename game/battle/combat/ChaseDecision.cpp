/*
 * True only with an enemy set at lookDistance or nearer, the exact limit included.
 */
#include "ChaseDecision.h"

#include "StateController.h"
#include "engine/Engine.h"

bool ChaseDecision::Decide(StateController &controller) {
    Transform *enemy = controller.enemyTarget.get();
    return enemy && Vector3::Distance(enemy->position(), controller.transform()->position()) <= controller.lookDistance;
}
