/*
 * Shakes its transform by adding up smooth noise from all running shakes. ShakeOnce adds one to
 * the list, and LateUpdate advances their fades, sums them and writes the result as an offset from
 * the pose recorded in Awake. Because that pose is the base each time, offsets do not build up
 * from frame to frame, but other changes to the local pose are overwritten while a shake runs.
 */
#include "CameraShaker.h"

#include <cmath>
#include <cstdint>

#include "Camera.h"
#include "GameObject.h"
#include "Mathf.h"
#include "Random.h"
#include "Time.h"
#include "Transform.h"

CameraShaker *CameraShaker::Main() {
    Camera *camera = Camera::main();
    return camera ? camera->gameObject()->GetComponent<CameraShaker>() : nullptr;
}

void CameraShaker::Awake() {
    restPosition = transform()->localPosition();
    restRotation = transform()->localRotation();
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake s;
    s.magnitude = magnitude;
    s.roughness = roughness;
    s.fadeIn = Mathf::Max(fadeInTime, 0.0f);
    s.fadeOut = Mathf::Max(fadeOutTime, 0.0f);
    // A shake without a fade-in starts at full strength.
    if (s.fadeIn <= 0.0f) {
        s.fade = 1.0f;
        s.fadingIn = false;
    }
    // Separate starting points make the three axes, and shakes running together, read different
    // stretches of the same noise.
    s.seeds = Vector3(Random::Range(0.0f, 100.0f), Random::Range(0.0f, 100.0f), Random::Range(0.0f, 100.0f));
    shakes.push_back(s);
}

// Smooth noise from -1 to 1: each whole number has a fixed hashed value, and x blends the two
// around it. The hash relies on unsigned arithmetic wrapping around.
float CameraShaker::Noise(float x) {
    auto lattice = [](int i) {
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
    };
    float f = std::floor(x);
    int i = static_cast<int>(f);
    float t = x - f;
    // The blend is flat at both ends, so there is no kink at whole numbers; t = 0.25 gives a
    // weight of about 0.156.
    float s = t * t * (3.0f - 2.0f * t);
    return Mathf::LerpUnclamped(lattice(i), lattice(i + 1), s);
}

void CameraShaker::LateUpdate() {
    if (shakes.empty() && !shaken)
        return;
    float dt = Time::deltaTime;
    Vector3 sum;
    for (Shake &s : shakes) {
        if (s.fadingIn) {
            // A fade-in of 0.5 seconds with dt = 0.1 adds 0.2 per update. Fading out starts on the
            // update after full strength is reached.
            s.fade += dt / s.fadeIn;
            if (s.fade >= 1.0f) {
                s.fade = 1.0f;
                s.fadingIn = false;
            }
        } else {
            s.fade = s.fadeOut > 0.0f ? s.fade - dt / s.fadeOut : 0.0f;
        }
        // Roughness is the speed along the noise: 10 with dt = 0.02 moves 0.2 of the way to the
        // next value.
        s.tick += dt * s.roughness;
        float strength = s.magnitude * Mathf::Max(s.fade, 0.0f);
        sum += Vector3(Noise(s.tick + s.seeds.x), Noise(s.tick + s.seeds.y), Noise(s.tick + s.seeds.z)) * strength;
    }
    // An ended shake added nothing to this sum, so removing it causes no jump, and the last one
    // leaves the rest pose behind. The fadingIn test keeps a new shake whose fade is still zero.
    std::erase_if(shakes, [](const Shake &s) { return !s.fadingIn && s.fade <= 0.0f; });
    positionOffset = Vector3(sum.x * positionInfluence.x, sum.y * positionInfluence.y, sum.z * positionInfluence.z);
    rotationOffset = Vector3(sum.x * rotationInfluence.x, sum.y * rotationInfluence.y, sum.z * rotationInfluence.z);
    transform()->SetLocalPosition(restPosition + positionOffset);
    transform()->SetLocalRotation(restRotation * Quaternion::Euler(rotationOffset));
    shaken = !shakes.empty();
}
