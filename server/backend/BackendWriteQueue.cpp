/*
 * Runs posted jobs one at a time on its own thread, releasing the lock around each job so that
 * callers can keep posting.
 */
#include "BackendWriteQueue.h"

#include "engine/Log.h"

// The thread member is declared last, so the mutex, queue and flag exist before Work uses them.
BackendWriteQueue::BackendWriteQueue() : thread([this] { Work(); }) {}

BackendWriteQueue::~BackendWriteQueue() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void BackendWriteQueue::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void BackendWriteQueue::Work() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Waking to an empty queue means stopping is set.
        if (jobs.empty())
            return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception &e) {
            Log::Error(std::string("Backend writer: a job failed: ") + e.what());
        }
        job = nullptr; // what the job holds goes with it, before the next one runs
        lock.lock();
    }
}
