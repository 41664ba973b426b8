/*
 * Searches a sphere around the bot for a tank of another side and leaves the first one found in
 * the controller as its enemy target. What the sphere hits is a child collider tagged "Player";
 * the tank itself is that collider's parent.
 */
#include "LookDecision.h"

#include "DamageRules.h"
#include "StateController.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

bool LookDecision::Decide(StateController &controller) {
    searchingTimer += Time::deltaTime;
    // Between searches the answer is false but the earlier enemyTarget stays; only a finished
    // search that finds nobody clears it.
    if (searchingTimer <= SearchInterval)
        return false;
    searchingTimer = 0;
    GameObject *self = controller.gameObject();
    Team mine = controller.team;
    for (Collider *collider :
         Physics::OverlapSphere(controller.transform()->position(), controller.lookDistance, layerMask)) {
        GameObject *hit = collider->gameObject();
        Transform *parent = hit->transform()->parent();
        if (hit->tag != "Player" || !parent || parent->gameObject() == self)
            continue;
        Team theirs = DamageRules::TeamOf(parent->gameObject());
        // A tank without a team is an enemy to everyone, even to a bot that has no team either.
        if (theirs == Team::None || theirs != mine) {
            controller.enemyTarget = Ref<Transform>(parent);
            return true;
        }
    }
    controller.enemyTarget.reset();
    return false;
}
