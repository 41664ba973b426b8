#pragma once

class StateController;

// What a bot's state does each frame; shared by every bot whose graph holds it.
class ActionAI {
public:
    virtual ~ActionAI() = default;
    virtual void Act(StateController &controller) = 0;
    virtual void StopAct(StateController &) {}
};
