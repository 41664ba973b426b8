#pragma once
#include <vector>

#include "Transition.h"

class ActionAI;
class StateController;

// A node of a bot's state graph: the actions it runs every frame and the transitions it weighs in the aim
// phase.
class State {
public:
    std::vector<ActionAI *> actions;
    std::vector<Transition> transitions;

    void UpdateState(StateController &controller);
    void StopStateUpdate(StateController &controller, bool stop);

private:
    void DoActions(StateController &controller);
    void CheckTransitions(StateController &controller);
};
