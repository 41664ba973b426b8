/*
 * Keeps each event in a process-wide vector and then appends it to a file as one line of JSON.
 * Memory is filled first, so a failed write loses only the file's copy.
 */
#include "analytics/AnalyticsRecorder.h"

#include <fstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace {
std::vector<RecordedEvent> &Memory() {
    static std::vector<RecordedEvent> events;
    return events;
}
// Set at the first failed write; later failures stay quiet until Clear.
bool writeFailed = false;
} // namespace

void AnalyticsRecorder::Record(const RecordedEvent &event) {
    Memory().push_back(event);
    nlohmann::json line = {{"sink", event.sink}, {"name", event.name}, {"parameters", event.parameters}};
    if (event.valueToSum)
        line["valueToSum"] = *event.valueToSum;
    std::ofstream file(FilePath(), std::ios::app);
    // Bytes that are not valid UTF-8 are replaced, since dump would throw on them by default.
    file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!file && !writeFailed) {
        writeFailed = true;
        Log::Error("Analytics: cannot write " + FilePath());
    }
}

// This is the live vector: a later Record can invalidate iterators into it.
const std::vector<RecordedEvent> &AnalyticsRecorder::Events() {
    return Memory();
}

std::vector<RecordedEvent> AnalyticsRecorder::EventsNamed(const std::string &name) {
    std::vector<RecordedEvent> found;
    for (const RecordedEvent &e : Memory())
        if (e.name == name)
            found.push_back(e);
    return found;
}

std::string AnalyticsRecorder::FilePath() {
    return Application::persistentDataPath() + "/analytics.jsonl";
}

// Forgets the events in memory only; the file keeps its lines.
void AnalyticsRecorder::Clear() {
    Memory().clear();
    writeFailed = false;
}
