#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// The store's one writer: a thread that runs, one after another in the order they were posted, the jobs that
// use the writer's connection. A caller posts its job and goes on (or waits for it with Run); it holds no lock
// while the job waits its turn, and the writer goes from one job to the next without waiting for any caller.
class BackendWriteQueue {
public:
    BackendWriteQueue();
    // Runs the jobs still queued, then ends the thread.
    ~BackendWriteQueue();
    BackendWriteQueue(const BackendWriteQueue &) = delete;
    BackendWriteQueue &operator=(const BackendWriteQueue &) = delete;

    void Post(std::function<void()> job);
    // Runs fn on the writer and waits for its result (or its exception); at once when called by a job.
    template <class Fn> auto Run(Fn fn) -> decltype(fn()) {
        if (OnWriter())
            return fn();
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        Post([&task] { task(); });
        return result.get();
    }
    bool OnWriter() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    void Work();
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};
