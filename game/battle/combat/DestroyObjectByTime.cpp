/*
 * Start launches a routine that waits `time` seconds, then destroys the object.
 */
#include "DestroyObjectByTime.h"

#include "engine/Engine.h"

void DestroyObjectByTime::Start() {
    StartRoutine(TimeDest());
}

Routine DestroyObjectByTime::TimeDest() {
    co_await WaitSeconds{time};
    Object::Destroy(gameObject());
}
