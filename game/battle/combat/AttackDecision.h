#pragma once
#include "Decision.h"

// An enemy is known.
class AttackDecision : public Decision {
public:
    bool Decide(StateController &controller) override;
};
