#include "EffectTemplates.h"

#include "DestroyObjectByTime.h"
#include "NeighborDamageBullet.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "render/MeshEffect.h"
#include "render/ShapeFade.h"
#include "render/ShapeRenderer.h"
#include "ui/ParticleSystem.h"
#include "ui/TrailRenderer.h"

namespace {

Color Brighter(Color c, float k) {
    return {Mathf::Min(1.0f, c.r + (1 - c.r) * k), Mathf::Min(1.0f, c.g + (1 - c.g) * k),
            Mathf::Min(1.0f, c.b + (1 - c.b) * k), c.a};
}

ParticleSystem *Particles(GameObject *go, Color color, float size, float life, float speed, int burst) {
    ParticleSystem *ps = go->AddComponent<ParticleSystem>();
    ps->startColor = color;
    ps->startSize = size;
    ps->startLifetime = life;
    ps->startSpeed = speed;
    ps->burstCount = burst;
    ps->emissionRate = 0;
    ps->loop = false;
    ps->duration = life;
    return ps;
}

struct BurstLook {
    Color color;
    float size;     // the flash's diameter at its start
    float grow;     // how many times larger it ends
    float duration; // of the flash
    int sparks;
    bool sound; // carries the source its explosion clip plays on
};

// A flash that grows and fades with a spray of sparks, then goes.
void Burst(GameObject *root, const BurstLook &look) {
    ShapeRenderer::Add(root, ShapeKind::Sphere, Vector3::one() * look.size, Brighter(look.color, 0.3f));
    ShapeFade *fade = root->AddComponent<ShapeFade>();
    fade->duration = look.duration;
    fade->endScale = look.grow;
    fade->startAlpha = 0.9f;
    if (look.sparks > 0)
        Particles(root, look.color, look.size * 0.25f, look.duration * 1.5f, 2.0f + look.size * 2.0f, look.sparks);
    if (look.sound)
        root->AddComponent<AudioSource>();
    // A clip of the registry is at most a second long; the source stays until it has played.
    root->AddComponent<DestroyObjectByTime>()->time =
        look.sound ? Mathf::Max(1.2f, look.duration * 2) : look.duration * 2;
}

// A flat ring on the ground that spreads and fades.
void Ring(GameObject *root, Color color, float diameter, float duration) {
    ShapeRenderer::Add(root, ShapeKind::Disc, {diameter, 1, diameter}, color)->sortingOrder = -1;
    ShapeFade *fade = root->AddComponent<ShapeFade>();
    fade->duration = duration;
    fade->startScale = 0.3f;
    fade->startAlpha = 0.7f;
    root->AddComponent<DestroyObjectByTime>()->time = duration;
}

// A status effect: sparks born all over the shape it is fitted to, for as long as the effect lasts.
void Status(GameObject *root, Color color, Vector3 drift, float size) {
    ParticleSystem *ps = Particles(root, color, size, 0.7f, 0.0f, 0);
    ps->loop = true;
    ps->playOnAwake = false;
    MeshEffect *fit = root->AddComponent<MeshEffect>();
    fit->rate = 45.0f;
    fit->drift = drift;
}

const char *const KindNames[7] = {"", "PaperBullet", "RealBullet", "Laser", "Electricity", "Grenades", "Rocket"};
} // namespace

Color EffectTemplates::KindColor(int kind) {
    static const Color colors[7] = {{0.5f, 0.5f, 0.5f, 1},   {0.95f, 0.93f, 0.85f, 1}, {1.0f, 0.8f, 0.3f, 1},
                                    {1.0f, 0.25f, 0.35f, 1}, {0.35f, 0.85f, 1.0f, 1},  {0.55f, 0.65f, 0.3f, 1},
                                    {1.0f, 0.5f, 0.15f, 1}};
    return kind >= 1 && kind <= 6 ? colors[kind] : colors[0];
}

std::string EffectTemplates::KindEffect(int kind, const char *part) {
    return std::string(kind >= 1 && kind <= 6 ? KindNames[kind] : "Shot") + "_" + part;
}

TrailRenderer *EffectTemplates::Trail(GameObject *go, float seconds, float width, Color color) {
    TrailRenderer *trail = go->AddComponent<TrailRenderer>();
    trail->time = seconds;
    trail->startWidth = width;
    trail->startColor = color;
    trail->endColor = {color.r, color.g, color.b, 0};
    return trail;
}

void EffectTemplates::Register() {
    for (int kind = 1; kind <= 6; ++kind) {
        Color c = KindColor(kind);
        Prefabs::Register(KindEffect(kind, "Muzzle"), [c](GameObject *root) {
            Burst(root, {c, 0.3f, 2.0f, 0.15f, 6, false});
        });
        // The straight shots' impact and the rocket's blast play their explosion clip on it; the grenade's
        // blast is its end, at the fuse.
        bool impactSound = kind == 2 || kind == 3;
        Prefabs::Register(KindEffect(kind, "Impact"), [c, kind, impactSound](GameObject *root) {
            Burst(root, kind == 6 ? BurstLook{c, 1.0f, 4.0f, 0.45f, 24, true}
                                  : BurstLook{c, 0.35f, 2.5f, 0.25f, 10, impactSound});
        });
        Prefabs::Register(KindEffect(kind, "End"), [c, kind](GameObject *root) {
            Burst(root,
                  kind == 5 ? BurstLook{c, 1.2f, 4.0f, 0.5f, 28, true} : BurstLook{c, 0.2f, 2.0f, 0.2f, 4, false});
        });
    }
    Prefabs::Register(AreaDamage, [](GameObject *root) { Ring(root, {1.0f, 0.45f, 0.1f, 1}, 5.0f, 0.6f); });
    Prefabs::Register(NeighborLink, [](GameObject *root) {
        root->AddComponent<NeighborDamageBullet>();
        ShapeRenderer::Add(root, ShapeKind::Sphere, {0.25f, 0.25f, 0.25f}, {0.6f, 0.9f, 1.0f, 1});
        Trail(root, 0.3f, 0.12f, {0.6f, 0.9f, 1.0f, 0.9f});
    });
    Prefabs::Register(FireDamage, [](GameObject *root) { Status(root, {1.0f, 0.45f, 0.05f, 1}, {0, 1.2f, 0}, 0.14f); });
    Prefabs::Register(Freeze, [](GameObject *root) { Status(root, {0.6f, 0.9f, 1.0f, 1}, {0, 0.15f, 0}, 0.12f); });
    Prefabs::Register(Impulse, [](GameObject *root) { Status(root, {0.85f, 0.6f, 1.0f, 1}, {0, 0.5f, 0}, 0.12f); });
    Prefabs::Register(TankExplosion, [](GameObject *root) {
        Burst(root, {{1.0f, 0.55f, 0.1f, 1}, 1.0f, 4.0f, 0.6f, 36, true});
    });
    Prefabs::Register(PremiumGun, [](GameObject *root) {
        Status(root, {1.0f, 0.85f, 0.25f, 1}, {0, 0.3f, 0}, 0.07f);
        root->GetComponent<MeshEffect>()->rate = 18.0f;
    });
    Prefabs::Register(PenSplash, [](GameObject *root) { Ring(root, {0.95f, 0.9f, 0.6f, 1}, 1.2f, 0.5f); });
}
