/*
 * Sends each message to the live captures first and then, if the print settings allow, to stderr.
 * One global mutex guards the capture list and the settings, while each capture has its own mutex
 * for its lines. Write takes the global one first and then the capture's, and that order must be
 * kept to avoid deadlock.
 */
#include "Log.h"

#include <algorithm>
#include <cstdio>

namespace {
// Built on first use, so static initialisers in other source files can log or capture.
std::mutex &LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture *> &Captures() {
    static std::vector<LogCapture *> c;
    return c;
}
LogLevel printLevel = LogLevel::Info;
bool quiet = false;
} // namespace

void Log::Info(const std::string &message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(const std::string &message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(const std::string &message) {
    Write(LogLevel::Error, message);
}

const char *Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, const std::string &message) {
    // Held for the whole call, so a capture cannot be unregistered during the loop and printed
    // lines do not interleave. The mutex is not recursive: nothing called from here may log.
    std::lock_guard lock(LogMutex());
    for (LogCapture *c : Captures())
        c->Add({level, message});
    if (!quiet && level >= printLevel)
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
}

void Log::SetPrintLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    printLevel = level;
}

void Log::SetQuiet(bool q) {
    std::lock_guard lock(LogMutex());
    quiet = q;
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto &c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Runs under the global mutex, but the readers below take only this one, so it is needed too.
void LogCapture::Add(const LogLine &line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
}

// Returns a copy made under the lock, so the caller can walk it while other threads log.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine &l) { return l.level == level; }));
}

bool LogCapture::Contains(const std::string &fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine &l) { return l.message.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, const std::string &fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine &l) {
        return l.level == level && l.message.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}
