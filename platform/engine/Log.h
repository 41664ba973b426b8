#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string message;
};

// The platform log. Rich-text colour tags are kept in the message as written.
// Thread-safe: service threads may log too.
class Log {
public:
    static void Info(const std::string &message);
    static void Warning(const std::string &message);
    static void Error(const std::string &message);
    static void Write(LogLevel level, const std::string &message);

    // Lines below this level are not printed (they are still captured).
    static void SetPrintLevel(LogLevel level);
    static void SetQuiet(bool quiet);

    static const char *LevelName(LogLevel level);
};

// Captures every log line written while it lives; tests use it to check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<LogLine> Lines() const;
    int Count(LogLevel level) const;
    bool Contains(const std::string &fragment) const;
    bool Contains(LogLevel level, const std::string &fragment) const;
    void Clear();

private:
    friend class Log;
    void Add(const LogLine &line);
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};
