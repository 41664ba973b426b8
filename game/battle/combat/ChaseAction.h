#pragma once
#include "ActionAI.h"

// Flicks the pen toward the enemy along the first free direction and drives to the landing point in the
// action phase.
class ChaseAction : public ActionAI {
public:
    static constexpr float SweepRadius = 1.35f;

    void Act(StateController &controller) override;
};
