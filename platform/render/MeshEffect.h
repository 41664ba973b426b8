#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "ShapeRenderer.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "ui/ParticleSystem.h"

// Fits a particle effect to a shape: its particle system (on the same object) is fed, each frame, with
// particles born at random points on the surface of the shape it was fitted to, wherever that shape
// moves, drifting by `drift`. Unfitted, or once the shape is gone, it only lets its particles run out.
// Header only, as the shapes are: game code uses it without the window.
class MeshEffect : public Component {
public:
    float rate = 30.0f; // particles per second
    Vector3 drift{0.0f, 0.6f, 0.0f};

    // Starts the effect on this shape; nullptr unfits it.
    void FitTo(ShapeRenderer *shape);
    ShapeRenderer *fittedShape() const { return fitted.get(); }

    // A random point on the surface of a shape, in world space.
    static Vector3 PointOn(const ShapeRenderer &shape);

    void Update() override;

private:
    Ref<ShapeRenderer> fitted;
    bool wasFitted = false;
    float pending = 0.0f;
};

namespace mesh_effect_detail {
inline float Pick(float half) {
    return Random::Range(-half, half);
}

// A point on the surface of a box of these full extents, faces chosen by their area.
inline Vector3 OnBox(Vector3 s) {
    Vector3 h = s * 0.5f;
    std::array<float, 3> areas{s.y * s.z, s.x * s.z, s.x * s.y};
    float total = areas[0] + areas[1] + areas[2];
    float r = Random::Range(0.0f, total);
    float side = Random::value() < 0.5f ? -1.0f : 1.0f;
    if (total <= 0.0f)
        return Vector3::zero();
    if (r < areas[0])
        return {side * h.x, Pick(h.y), Pick(h.z)};
    if (r < areas[0] + areas[1])
        return {Pick(h.x), side * h.y, Pick(h.z)};
    return {Pick(h.x), Pick(h.y), side * h.z};
}

// Round about local y: the side, or a cap with the share of its area.
inline Vector3 OnCylinder(Vector3 s) {
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    float side = Mathf::PI * (rx + rz) * s.y, cap = Mathf::PI * rx * rz;
    float a = Random::Range(0.0f, 2.0f * Mathf::PI);
    if (Random::Range(0.0f, side + 2.0f * cap) < side)
        return {rx * std::cos(a), Pick(hy), rz * std::sin(a)};
    Vector2 disc = Random::insideUnitCircle();
    return {disc.x * rx, (Random::value() < 0.5f ? -hy : hy), disc.y * rz};
}
} // namespace mesh_effect_detail

inline Vector3 MeshEffect::PointOn(const ShapeRenderer &shape) {
    Vector3 local;
    Vector3 s = shape.size;
    switch (shape.kind) {
    case ShapeKind::Box:
        local = mesh_effect_detail::OnBox(s);
        break;
    case ShapeKind::Sphere: {
        Vector3 u = Random::onUnitSphere();
        local = Vector3(u.x * s.x, u.y * s.y, u.z * s.z) * 0.5f;
        break;
    }
    case ShapeKind::Cylinder:
    case ShapeKind::Capsule:
        local = mesh_effect_detail::OnCylinder(s);
        break;
    case ShapeKind::Disc: {
        Vector2 d = Random::insideUnitCircle();
        local = Vector3(d.x * s.x * 0.5f, 0.0f, d.y * s.z * 0.5f);
        break;
    }
    case ShapeKind::Line:
        if (!shape.points.empty()) {
            size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(shape.points.size())));
            size_t j = i + 1 < shape.points.size() ? i + 1 : i;
            local = Vector3::LerpUnclamped(shape.points[i], shape.points[j], Random::value());
        }
        break;
    }
    return shape.transform()->TransformPoint(local + shape.center);
}

inline void MeshEffect::FitTo(ShapeRenderer *shape) {
    fitted = Ref<ShapeRenderer>(shape);
    wasFitted = shape != nullptr;
    pending = 0.0f;
    ParticleSystem *system = GetComponent<ParticleSystem>();
    if (!system)
        system = gameObject()->AddComponent<ParticleSystem>();
    // The particles are this component's to place; the system only ages and draws them.
    system->emissionRate = 0.0f;
    system->burstCount = 0;
    system->loop = true;
    if (shape)
        system->Play();
}

inline void MeshEffect::Update() {
    ParticleSystem *system = GetComponent<ParticleSystem>();
    ShapeRenderer *shape = fitted.get();
    if (!system)
        return;
    if (!shape || !shape->isActiveAndEnabled()) {
        if (wasFitted) {
            system->Stop();
            wasFitted = false;
        }
        return;
    }
    pending += rate * Time::deltaTime;
    int count = static_cast<int>(pending);
    if (count <= 0)
        return;
    pending -= static_cast<float>(count);
    std::vector<Particle> particles = system->particles();
    for (int i = 0; i < count && static_cast<int>(particles.size()) < system->maxParticles; ++i) {
        Particle p;
        p.position = PointOn(*shape);
        p.velocity = drift + Random::insideUnitSphere() * 0.1f;
        p.remainingLifetime = p.startLifetime = system->startLifetime;
        p.size = system->startSize;
        p.color = system->startColor;
        particles.push_back(p);
    }
    system->SetParticles(particles);
}
