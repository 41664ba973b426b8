#pragma once
#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/ParticleSystem.h"

// Releases a counted number of particles and pulls them toward a target: still for a second, then one more
// particle joins every tenth of a second while they fly for two seconds.
class particleAttractorLinear : public Component {
public:
    Ref<ParticleSystem> ps;
    std::vector<Particle> m_Particles;
    Ref<Transform> target;
    float speed = 0;
    int countMaxParticle = 0;
    RoutineHandle controlEffectCor;
    RoutineHandle loopCtnPart;
    bool acsessPart = false;
    int numParticlesAlive = 0;
    int ctn = 0;
    bool b_ctn = false;
    int maxPart = 15;

    void Start() override;
    void FixedUpdate() override;

    void StartParticle();
    // Particles let go toward the target by the last StartParticle.
    int released() const { return std::min(ctn, cap); }

private:
    Routine TimeParticleEffect();
    Routine ctnPart();
    int cap = 0;
};
