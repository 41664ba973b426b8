/*
 * Two routines and FixedUpdate share a few fields: TimeParticleEffect sets the phases through
 * speed and acsessPart, ctnPart raises ctn, and FixedUpdate moves the particles that ctn allows.
 */
#include "particleAttractorLinear.h"

#include "engine/Engine.h"

void particleAttractorLinear::Start() {
    ps = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
}

void particleAttractorLinear::StartParticle() {
    // Both routines are stopped first, or an old counter would keep raising ctn during the new
    // run.
    StopRoutine(controlEffectCor);
    StopRoutine(loopCtnPart);
    controlEffectCor = StartRoutine(TimeParticleEffect());
}

Routine particleAttractorLinear::TimeParticleEffect() {
    if (!ps)
        ps = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
    cap = countMaxParticle >= maxPart ? maxPart : countMaxParticle;
    if (ParticleSystem *system = ps.get()) {
        system->maxParticles = cap;
        system->Play();
    }
    ctn = 0;
    b_ctn = false;
    speed = 0;
    acsessPart = true;
    co_await WaitSeconds{1.0f};
    loopCtnPart = StartRoutine(ctnPart());
    speed = 3;
    co_await WaitSeconds{2.0f};
    acsessPart = false;
}

Routine particleAttractorLinear::ctnPart() {
    while (!b_ctn) {
        // Counts 1 at once and 15 after 1.4 s, inside the two seconds of flight.
        ++ctn;
        if (ctn >= maxPart)
            b_ctn = true;
        co_await WaitSeconds{0.1f};
    }
}

void particleAttractorLinear::FixedUpdate() {
    ParticleSystem *system = ps.get();
    if (!acsessPart || !system || !target)
        return;
    numParticlesAlive = system->GetParticles(m_Particles);
    Vector3 goal = target->position();
    // At speed 3 and a step of 0.02 s each particle covers 6 percent of its remaining distance,
    // slowing as it nears.
    float t = speed * Time::fixedDeltaTime;
    for (int i = 0; i < numParticlesAlive && i <= ctn; ++i)
        m_Particles[i].position = m_Particles[i].position + (goal - m_Particles[i].position) * t;
    system->SetParticles(m_Particles);
}
