#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One event as a sink delivered it.
struct RecordedEvent {
    std::string sink; // "engine" or "social"
    std::string name;
    nlohmann::json parameters = nlohmann::json::object();
    std::optional<double> valueToSum;
};

// Where the analytics sinks deliver: each event is appended as one JSON line to "analytics.jsonl" in
// the user data directory and kept in memory for tests. A file that cannot be written is logged once;
// the events still reach memory.
class AnalyticsRecorder {
public:
    static void Record(const RecordedEvent &event);
    static const std::vector<RecordedEvent> &Events();
    static std::vector<RecordedEvent> EventsNamed(const std::string &name);
    static std::string FilePath();
    static void Clear();
};
