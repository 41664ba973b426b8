/*
 * Turns each event into one AnalyticsRecorder record, marked "engine", with its parameters as a
 * JSON object. A single parameter stays text, while the second of two is converted to a number
 * first, and nothing is recorded if that fails.
 */
#include "game/services/EngineAnalyticsHelper.h"

#include <charconv>

#include "analytics/AnalyticsRecorder.h"
#include "engine/Log.h"

void EngineAnalyticsHelper::CallCustomEvent_W_P(const std::string &nameEvent) {
    Log::Info("Analytics W_P sent");
    AnalyticsRecorder::Record({"engine", nameEvent, nlohmann::json::object(), std::nullopt});
}

// The value is recorded as a JSON string, so a level of 5 arrives as "5" and not as a number.
void EngineAnalyticsHelper::CallCustomEvent_W_1_P(const std::string &nameEvent, const std::string &nameParameter,
                                                  const std::string &parameter) {
    AnalyticsRecorder::Record({"engine", nameEvent, {{nameParameter, parameter}}, std::nullopt});
}

void EngineAnalyticsHelper::CallCustomEvent_W_2_P(const std::string &nameEvent, const std::string &name1Parameter,
                                                  const std::string &parameter1, const std::string &name2Parameter,
                                                  const std::string &parameter2) {
    int value = 0;
    auto [end, error] = std::from_chars(parameter2.data(), parameter2.data() + parameter2.size(), value);
    // Both checks are needed: empty text or a number too large for int sets the error, while "12a"
    // parses as 12 and is caught only because the end is not reached.
    if (error != std::errc() || end != parameter2.data() + parameter2.size()) {
        Log::Error("Analytics: " + nameEvent + " needs an integer for " + name2Parameter + ", got '" + parameter2 +
                   "'");
        return;
    }
    AnalyticsRecorder::Record(
        {"engine", nameEvent, {{name1Parameter, parameter1}, {name2Parameter, value}}, std::nullopt});
}
