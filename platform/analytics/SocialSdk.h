#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

// The social network's app-event SDK: initialised once, activated on every resume, and logging app
// events with an optional value to sum. Events go to the AnalyticsRecorder under "social".
class SocialSdk {
public:
    static bool IsInitialized();
    static void Init(std::function<void()> onInitialized);
    static void ActivateApp();
    static int Activations();
    static void LogAppEvent(const std::string &name, std::optional<double> valueToSum,
                            const std::map<std::string, std::string> &parameters);
    static void Reset();
};
