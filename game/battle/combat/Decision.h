#pragma once

class StateController;

// A question a bot's state asks in the aim phase; shared by every bot whose graph holds it.
class Decision {
public:
    virtual ~Decision() = default;
    virtual bool Decide(StateController &controller) = 0;
};
