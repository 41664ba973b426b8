#include "MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <string>

#include "Log.h"

namespace {
struct Item {
    std::function<void()> fn;
    LifeGuard guard;
    double due;
    unsigned long long order;
};
std::mutex queueMutex;
std::vector<Item> items;
std::atomic<double> lastNow{0.0};
unsigned long long nextOrder = 0;
} // namespace

void MainThreadQueue::Post(std::function<void()> fn, LifeGuard guard, double delaySeconds) {
    std::lock_guard lock(queueMutex);
    items.push_back({std::move(fn), std::move(guard), lastNow.load() + delaySeconds, nextOrder++});
}

int MainThreadQueue::Dispatch() {
    return Dispatch(lastNow.load());
}

int MainThreadQueue::Dispatch(double nowUnscaled) {
    std::vector<Item> due;
    {
        std::lock_guard lock(queueMutex);
        // A clock that starts again (a new run or test on the virtual clock) keeps what is queued
        // at the same distance from now instead of leaving it far in the future.
        double last = lastNow.load();
        if (nowUnscaled < last)
            for (auto& item : items)
                item.due -= last - nowUnscaled;
        lastNow.store(nowUnscaled);
        std::vector<Item> later;
        for (auto &item : items)
            (item.due <= nowUnscaled ? due : later).push_back(std::move(item));
        items = std::move(later);
    }
    int ran = 0;
    for (auto &item : due) {
        if (!item.guard.Alive() || !item.fn)
            continue;
        try {
            item.fn();
        } catch (const std::exception &e) {
            Log::Error(std::string("A service callback threw: ") + e.what());
        }
        ++ran;
    }
    return ran;
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(queueMutex);
    return items.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(queueMutex);
    items.clear();
}
