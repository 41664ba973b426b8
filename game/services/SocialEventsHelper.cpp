/*
 * Logs each event with SocialSdk under its own name. The forms with no parameter and with one then
 * pass it to StandardEvent, which logs a second, standard event for four particular names; the
 * form with two parameters does not. Creation and resume both go through Activate, which
 * initialises the SDK when that has not happened yet.
 */
#include "game/services/SocialEventsHelper.h"

#include <charconv>

#include "analytics/SocialSdk.h"
#include "engine/Log.h"

void SocialEventsHelper::Awake() {
    Activate();
}

void SocialEventsHelper::OnApplicationPause(bool paused) {
    if (!paused)
        Activate();
}

void SocialEventsHelper::Activate() {
    // With an initialised SDK the app is activated at once; otherwise the activation waits in
    // Init's callback.
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        SocialSdk::Init([] { SocialSdk::ActivateApp(); });
}

void SocialEventsHelper::CallCustomEvent_W_P(const std::string &nameEvent) {
    SocialSdk::LogAppEvent(nameEvent, std::nullopt, {});
    // The parameter can be empty because the standard events for TutorialComplete and
    // PlayerRegistered do not use it.
    StandardEvent(nameEvent, "");
}

void SocialEventsHelper::CallCustomEvent_W_1_P(const std::string &nameEvent, const std::string &nameParameter,
                                               const std::string &parameter) {
    SocialSdk::LogAppEvent(nameEvent, std::nullopt, {{nameParameter, parameter}});
    StandardEvent(nameEvent, parameter);
}

void SocialEventsHelper::CallCustomEvent_W_2_P(const std::string &nameEvent, const std::string &name1Parameter,
                                               const std::string &parameter1, const std::string &name2Parameter,
                                               const std::string &parameter2) {
    int value = 0;
    auto [end, error] = std::from_chars(parameter2.data(), parameter2.data() + parameter2.size(), value);
    // Rejects empty text, trailing characters and numbers outside int, so "12a" drops the event.
    if (error != std::errc() || end != parameter2.data() + parameter2.size()) {
        Log::Error("Social events: " + nameEvent + " needs an integer for " + name2Parameter);
        return;
    }
    // The parsed number is written back as text, which normalises it: "007" is logged as "7".
    SocialSdk::LogAppEvent(nameEvent, std::nullopt,
                           {{name1Parameter, parameter1}, {name2Parameter, std::to_string(value)}});
}

// Matches the exact event name, and other names log nothing further. A purchase is logged with the
// value 1.0 whatever the item, which is told apart only by its ItemName.
void SocialEventsHelper::StandardEvent(const std::string &nameEvent, const std::string &parameter) {
    if (nameEvent == "TutorialComplete")
        SocialSdk::LogAppEvent("standard:TutorialCompletion", std::nullopt, {});
    else if (nameEvent == "PlayerRegistered")
        SocialSdk::LogAppEvent("standard:CompleteRegistration", std::nullopt, {});
    else if (nameEvent == "BuyItemInPremiumStore")
        SocialSdk::LogAppEvent("standard:Purchase", 1.0, {{"ItemName", parameter}});
    else if (nameEvent == "WatchRewardedVideo")
        SocialSdk::LogAppEvent("standard:ContentView", std::nullopt, {{"RewardType", parameter}});
}
