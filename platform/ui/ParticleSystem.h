#pragma once
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

struct Particle {
    Vector3 position; // world space
    Vector3 velocity;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float size = 1.0f;
    Color color = Color::white();
};

// Particles as state: emitted at the object's position with a random direction, moved and aged on the
// scaled clock in Update, never more than maxParticles alive. A renderer draws particles(); game code
// may read and move them (GetParticles / SetParticles).
class ParticleSystem : public Component {
public:
    int maxParticles = 1000;
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    float emissionRate = 10.0f; // per second while playing
    int burstCount = 0;         // emitted at once when play starts

    void Play();
    // Stops emitting; living particles run out unless clear is set.
    void Stop(bool clear = false);
    void Clear() { alive.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return playing && emitting; }
    // Still emitting or with particles alive.
    bool IsAlive() const { return isEmitting() || !alive.empty(); }
    int particleCount() const { return static_cast<int>(alive.size()); }
    const std::vector<Particle> &particles() const { return alive; }
    int GetParticles(std::vector<Particle> &out) const;
    // Replaces the living particles (at most maxParticles of them).
    void SetParticles(const std::vector<Particle> &in);
    float time() const { return elapsed; }

    void Awake() override;
    void Update() override;

private:
    std::vector<Particle> alive;
    bool playing = false;
    bool emitting = false;
    float elapsed = 0.0f;
    float pending = 0.0f;
};
