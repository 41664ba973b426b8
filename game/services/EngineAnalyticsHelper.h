#pragma once
#include <string>

#include "engine/Component.h"

// Sends custom events to the engine's analytics service; its answers are not read.
class EngineAnalyticsHelper : public Component {
public:
    void CallCustomEvent_W_P(const std::string &nameEvent);
    void CallCustomEvent_W_1_P(const std::string &nameEvent, const std::string &nameParameter,
                               const std::string &parameter);
    // The second value is an integer's decimal text; one that is not is logged and the event dropped.
    void CallCustomEvent_W_2_P(const std::string &nameEvent, const std::string &name1Parameter,
                               const std::string &parameter1, const std::string &name2Parameter,
                               const std::string &parameter2);
};
