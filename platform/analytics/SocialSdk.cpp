/*
 * Holds an initialised flag and an activation count, and turns app events into records for
 * AnalyticsRecorder. Logging does not look at the flag, so events logged before Init are recorded
 * too.
 */
#include "analytics/SocialSdk.h"

#include "analytics/AnalyticsRecorder.h"
#include "engine/MainThreadQueue.h"

namespace {
bool initialized = false;
int activations = 0;
} // namespace

bool SocialSdk::IsInitialized() {
    return initialized;
}

void SocialSdk::Init(std::function<void()> onInitialized) {
    initialized = true;
    if (onInitialized)
        MainThreadQueue::Post(std::move(onInitialized));
}

void SocialSdk::ActivateApp() {
    ++activations;
}

int SocialSdk::Activations() {
    return activations;
}

void SocialSdk::LogAppEvent(const std::string &name, std::optional<double> valueToSum,
                            const std::map<std::string, std::string> &parameters) {
    RecordedEvent event{"social", name, nlohmann::json::object(), valueToSum};
    // Values stay JSON strings, even when they look like numbers: "5" is not turned into 5.
    for (const auto &[key, value] : parameters)
        event.parameters[key] = value;
    AnalyticsRecorder::Record(event);
}

void SocialSdk::Reset() {
    initialized = false;
    activations = 0;
}
