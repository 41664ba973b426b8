/*
 * The writer's commit hook only sets a flag and wakes a thread, which then runs the checkpoint on
 * its own connection.
 */
#include "BackendCheckpointer.h"

#include "engine/Log.h"

BackendCheckpointer::BackendCheckpointer(const std::string &path, SqliteDatabase &writer)
    : writer(writer), connection(path) {
    writer.OnCommit([this](int pages) {
        if (pages < PagesPerCheckpoint)
            return;
        {
            std::lock_guard lock(mutex);
            due = true;
        }
        wake.notify_one();
    });
    thread = std::thread([this] { Run(); });
}

BackendCheckpointer::~BackendCheckpointer() {
    // The hook goes first, so that later commits no longer call into an object being destroyed.
    writer.OnCommit(nullptr);
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void BackendCheckpointer::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return due || stopping; });
        if (stopping)
            return;
        // Cleared before the checkpoint starts, so a commit during it can ask for another round.
        // The lock is released meanwhile, or that commit's hook would wait for the disk work.
        due = false;
        lock.unlock();
        if (!connection.CheckpointPassive())
            Log::Warning("Backend store: a checkpoint of the write-ahead log failed; the next one tries again");
        lock.lock();
    }
}
