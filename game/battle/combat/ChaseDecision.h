#pragma once
#include "Decision.h"

// An enemy is known and within the bot's look distance.
class ChaseDecision : public Decision {
public:
    bool Decide(StateController &controller) override;
};
