#pragma once
#include <string>

#include "engine/Component.h"

// Logs the analytics events as the social network's app events, with a standard event for the
// milestones that the network knows. Activates the app at its creation and on every resume.
class SocialEventsHelper : public Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

    void CallCustomEvent_W_P(const std::string &nameEvent);
    void CallCustomEvent_W_1_P(const std::string &nameEvent, const std::string &nameParameter,
                               const std::string &parameter);
    void CallCustomEvent_W_2_P(const std::string &nameEvent, const std::string &name1Parameter,
                               const std::string &parameter1, const std::string &name2Parameter,
                               const std::string &parameter2);

private:
    void Activate();
    void StandardEvent(const std::string &nameEvent, const std::string &parameter);
};
