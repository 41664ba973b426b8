#include "game/battle/combat/particleAttractorLinear.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "ui/ParticleSystem.h"

void particleAttractorLinear::StartParticle() {
    StopRoutine(releasing);
    releasedCount = 0;
    releasing = StartRoutine(Release(std::clamp(countMaxParticle, 0, maxPart)));
}

Routine particleAttractorLinear::Release(int count) {
    auto *particles = GetComponent<ParticleSystem>();
    if (!particles) {
        Log::Warning(gameObject()->name + " has no particle system to release");
        co_return;
    }
    for (int i = 0; i < count; ++i) {
        particles->Emit(1);
        ++releasedCount;
        co_await WaitSeconds{releaseInterval};
    }
}

void particleAttractorLinear::Update() {
    auto *particles = GetComponent<ParticleSystem>();
    Transform *goal = target.get();
    if (!particles || !goal || particles->particleCount() == 0)
        return;
    std::vector<Particle> moving;
    particles->GetParticles(moving);
    float step = speed * Time::deltaTime;
    for (Particle &p : moving) {
        Vector3 toGoal = goal->position() - p.position;
        float distance = toGoal.magnitude();
        p.velocity = Vector3::zero();
        p.position = distance <= step ? goal->position() : p.position + toGoal * (step / distance);
    }
    particles->SetParticles(moving);
}
