#pragma once
#include <functional>
#include <utility>
#include <vector>

// A list of listeners called in order: first the persistent ones a scene builder binds, then the ones
// code adds at run time. RemoveAllListeners drops only the run-time ones, so a scene's bindings stay.
template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        runtime.push_back({nextId, std::move(listener)});
        return nextId++;
    }
    void AddPersistentListener(Listener listener) { persistent.push_back(std::move(listener)); }
    void RemoveListener(int id) {
        std::erase_if(runtime, [id](const auto &entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { runtime.clear(); }

    // Listeners added or removed by a listener take effect from the next call.
    void Invoke(Args... args) const {
        auto fixed = persistent;
        auto added = runtime;
        for (auto &l : fixed)
            l(args...);
        for (auto &entry : added)
            entry.second(args...);
    }

    int runtimeListenerCount() const { return static_cast<int>(runtime.size()); }
    int persistentListenerCount() const { return static_cast<int>(persistent.size()); }
    int listenerCount() const { return runtimeListenerCount() + persistentListenerCount(); }

private:
    std::vector<Listener> persistent;
    std::vector<std::pair<int, Listener>> runtime;
    int nextId = 1;
};
