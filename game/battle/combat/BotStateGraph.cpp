#include "BotStateGraph.h"

#include "CombatLayers.h"

BotStateGraph::BotStateGraph() {
    look.layerMask = CombatLayers::TankMask();
    // The look answers false between its searches, so its false edge stays put.
    Transition keepLooking{&look, &remain, &remain};
    patrol.actions = {&patrolAction};
    patrol.transitions = {{&look, &attack, &remain}};
    // Losing the enemy is weighed last, so it wins over a chase.
    attack.actions = {&attackAction};
    attack.transitions = {keepLooking, {&inSight, &remain, &chase}, {&known, &remain, &patrol}};
    chase.actions = {&chaseAction};
    chase.transitions = {keepLooking, {&inSight, &attack, &remain}, {&known, &remain, &patrol}};
}

std::shared_ptr<BotStateGraph> BotStateGraph::Shared() {
    static std::weak_ptr<BotStateGraph> current;
    std::shared_ptr<BotStateGraph> graph = current.lock();
    if (!graph) {
        graph = std::make_shared<BotStateGraph>();
        current = graph;
    }
    return graph;
}
