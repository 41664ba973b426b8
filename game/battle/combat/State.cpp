#include "State.h"

#include "ActionAI.h"
#include "Decision.h"
#include "StateController.h"
#include "game/battle/flow/GameManager.h"

void State::UpdateState(StateController &controller) {
    DoActions(controller);
    GameManager *gm = GameManager::instance;
    if (gm && gm->turn == 0)
        CheckTransitions(controller);
}

void State::StopStateUpdate(StateController &controller, bool stop) {
    if (!stop)
        return;
    for (ActionAI *action : actions)
        action->StopAct(controller);
}

void State::DoActions(StateController &controller) {
    for (ActionAI *action : actions)
        action->Act(controller);
}

void State::CheckTransitions(StateController &controller) {
    // Every transition is weighed, so the last one that switches wins. A copy: a switch may leave this state.
    std::vector<Transition> edges = transitions;
    for (const Transition &edge : edges) {
        if (!edge.decision)
            continue;
        controller.TransitionToState(edge.decision->Decide(controller) ? edge.trueState : edge.falseState);
    }
}
