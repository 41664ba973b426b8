#pragma once
#include "Decision.h"

// Searches for an enemy tank around the bot, at most once every tenth of a second; the timer belongs to the
// decision, so the bots that share it take turns.
class LookDecision : public Decision {
public:
    static constexpr float SearchInterval = 0.1f;

    int layerMask = 0;
    float searchingTimer = 0;

    bool Decide(StateController &controller) override;
};
