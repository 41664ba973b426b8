#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SqliteDatabase.h"

// Checkpoints the store's write-ahead log on a thread and connection of its own. SQLite otherwise does it
// inside the commit that fills the log, with the writer held for the copy and its disk syncs: one call in a
// few hundred would wait tens of milliseconds. Passive checkpoints never block the writer or the readers.
class BackendCheckpointer {
public:
    // Listens to the writer's commits from now on; the writer must outlive this object.
    BackendCheckpointer(const std::string &path, SqliteDatabase &writer);
    ~BackendCheckpointer();
    BackendCheckpointer(const BackendCheckpointer &) = delete;
    BackendCheckpointer &operator=(const BackendCheckpointer &) = delete;

    // Log pages after which a checkpoint is started, as SQLite's own default.
    static constexpr int PagesPerCheckpoint = 1000;

private:
    void Run();
    SqliteDatabase &writer;
    SqliteDatabase connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool due = false;
    bool stopping = false;
    std::thread thread;
};
