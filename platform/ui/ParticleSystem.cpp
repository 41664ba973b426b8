/*
 * Simulates particles frame by frame: Update moves and ages the living, removes the expired and
 * only then emits, so new particles start unmoved with their full lifetime. emitting says whether
 * Update makes new ones; playing lasts until the remaining ones have run out too.
 */
#include "ui/ParticleSystem.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void ParticleSystem::Awake() {
    if (playOnAwake)
        Play();
}

// Restarts the clock and the burst but keeps particles that are still alive.
void ParticleSystem::Play() {
    playing = emitting = true;
    elapsed = 0.0f;
    pending = 0.0f;
    if (burstCount > 0)
        Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting = false;
    if (clear) {
        alive.clear();
        playing = false;
    }
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform()->position();
    for (int i = 0; i < count && static_cast<int>(alive.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = Random::onUnitSphere() * startSpeed;
        p.remainingLifetime = p.startLifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        alive.push_back(p);
    }
}

int ParticleSystem::GetParticles(std::vector<Particle> &out) const {
    out = alive;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle> &in) {
    // The inner max matters because a negative maxParticles cast to size_t would become a huge
    // limit.
    alive.assign(in.begin(), in.begin() + std::min<size_t>(in.size(), static_cast<size_t>(std::max(maxParticles, 0))));
}

void ParticleSystem::Update() {
    if (!playing)
        return;
    float dt = Time::deltaTime;
    for (Particle &p : alive) {
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    std::erase_if(alive, [](const Particle &p) { return p.remainingLifetime <= 0.0f; });
    if (emitting) {
        elapsed += dt;
        pending += emissionRate * dt;
        // The fraction is carried over: at 10 per second and steps of 0.25 s, 2.5 emits 2 and
        // keeps 0.5, and the next step reaches 3.0 and emits 3.
        int n = static_cast<int>(pending);
        pending -= static_cast<float>(n);
        Emit(n);
        if (!loop && elapsed >= duration)
            emitting = false;
    }
    // Waits for the last particle, since Update does nothing once playing is false and would leave
    // the rest frozen.
    if (!emitting && alive.empty())
        playing = false;
}
