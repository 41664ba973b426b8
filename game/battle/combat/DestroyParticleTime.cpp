/*
 * A routine launched at start sleeps for `time` seconds, then destroys the object.
 */
#include "DestroyParticleTime.h"

#include "engine/Engine.h"

void DestroyParticleTime::Start() {
    StartRoutine(TimeDest());
}

Routine DestroyParticleTime::TimeDest() {
    co_await WaitSeconds{time};
    Object::Destroy(gameObject());
}
