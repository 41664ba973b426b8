/*
 * Answers from the enemy reference alone, without checking distance or sight.
 */
#include "AttackDecision.h"

#include "StateController.h"

bool AttackDecision::Decide(StateController &controller) {
    return static_cast<bool>(controller.enemyTarget);
}
