#pragma once
#include "ActionAI.h"

// Flicks the pen at the enemy, with a spread that shrinks in stronger matchmaking groups, and shoots at the
// landing point in the action phase.
class AttackAction : public ActionAI {
public:
    void Act(StateController &controller) override;
    // Largest aim error on each ground axis for a matchmaking group.
    static float Spread(int matchmakingGroup);
};
