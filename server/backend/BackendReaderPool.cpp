/*
 * Hands out store connections as leases that give them back on destruction; one mutex guards the
 * idle list, and a connection returned when that list is full is destroyed.
 */
#include "BackendReaderPool.h"

BackendReaderPool::Lease::~Lease() {
    // A moved-from lease holds no store and returns nothing.
    if (store)
        pool->Release(std::move(store));
}

BackendReaderPool::Lease BackendReaderPool::Acquire() {
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<BackendStore> store = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(store));
        }
    }
    // Opened after the lock is released, so a slow open holds up no other request.
    return Lease(*this, std::make_unique<BackendStore>(path, SqliteDatabase::Access::ReadOnly));
}

void BackendReaderPool::Release(std::unique_ptr<BackendStore> store) {
    std::lock_guard lock(mutex);
    if (idle.size() < MaxIdle)
        idle.push_back(std::move(store));
}
