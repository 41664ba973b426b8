#pragma once

class Decision;
class State;

// One edge of a bot's state graph: the state to go to on each answer of the decision.
struct Transition {
    Decision *decision = nullptr;
    State *trueState = nullptr;
    State *falseState = nullptr;
};
