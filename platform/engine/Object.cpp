/*
 * Numbers objects from 1 with an atomic counter and passes destruction to World.
 */
#include "Object.h"

#include <atomic>

#include "World.h"

int Object::NextInstanceId() {
    static std::atomic<int> next{1};
    return next++;
}

void Object::Destroy(Object *obj, float delaySeconds) {
    World::Get().RequestDestroy(obj, delaySeconds);
}
