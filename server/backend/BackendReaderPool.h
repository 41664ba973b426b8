#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BackendStore.h"

// Read-only connections to the store, beside its one writer: in WAL mode a read sees the last commit and
// never waits for the writer, nor the writer for it. A connection serves one request at a time; the pool
// opens another when every one is busy and keeps a few idle ones with their prepared statements.
class BackendReaderPool {
public:
    explicit BackendReaderPool(std::string path) : path(std::move(path)) {}

    class Lease {
    public:
        Lease(BackendReaderPool &pool, std::unique_ptr<BackendStore> store) : pool(&pool), store(std::move(store)) {}
        Lease(Lease &&) = default;
        Lease &operator=(Lease &&) = delete;
        ~Lease();
        BackendStore &operator*() const { return *store; }
        BackendStore *operator->() const { return store.get(); }

    private:
        BackendReaderPool *pool;
        std::unique_ptr<BackendStore> store;
    };
    Lease Acquire();

    static constexpr size_t MaxIdle = 32;

private:
    void Release(std::unique_ptr<BackendStore> store);
    std::string path;
    std::mutex mutex;
    std::vector<std::unique_ptr<BackendStore>> idle;
};
