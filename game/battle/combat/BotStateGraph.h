#pragma once
#include <memory>

#include "AttackAction.h"
#include "AttackDecision.h"
#include "ChaseAction.h"
#include "ChaseDecision.h"
#include "LookDecision.h"
#include "PatrolAction.h"
#include "State.h"

// The bots' state graph and the actions and decisions it holds. Bots patrol until they see an enemy, attack
// it while it stays within their look distance, chase it when it gets farther and go back to patrolling
// when it is lost. One graph is shared by every bot of a battle, its look timer included.
class BotStateGraph {
public:
    State patrol, chase, attack;
    // Going here means staying where the bot is.
    State remain;
    LookDecision look;
    ChaseDecision inSight;
    AttackDecision known;
    PatrolAction patrolAction;
    ChaseAction chaseAction;
    AttackAction attackAction;

    BotStateGraph();
    BotStateGraph(const BotStateGraph &) = delete;
    BotStateGraph &operator=(const BotStateGraph &) = delete;

    // The graph of the bots alive now; a fresh one when none is.
    static std::shared_ptr<BotStateGraph> Shared();
};
