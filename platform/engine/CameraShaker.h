#pragma once
#include <vector>

#include "Component.h"
#include "Quaternion.h"
#include "Vector3.h"

// Shakes the object it sits on (a camera) about the local pose it had when the shaker woke. Each shake
// fades in over its fade-in time, then out over its fade-out time, and meanwhile moves and turns the object
// by smooth noise: magnitude sets how far, roughness how fast the noise changes. Shakes that overlap add up.
// It runs late in the frame, after whatever moved the camera's parent.
class CameraShaker : public Component {
public:
    // How far one unit of magnitude moves (world units per axis) and turns (degrees per axis) the object.
    Vector3 positionInfluence{0.15f, 0.15f, 0.15f};
    Vector3 rotationInfluence{1.0f, 1.0f, 1.0f};

    // The shaker on the main camera, or nullptr.
    static CameraShaker *Main();

    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    int ShakeCount() const { return static_cast<int>(shakes.size()); }
    // The offsets applied in the last frame.
    Vector3 PositionOffset() const { return positionOffset; }
    Vector3 RotationOffset() const { return rotationOffset; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Shake {
        float magnitude = 0.0f, roughness = 0.0f, fadeIn = 0.0f, fadeOut = 0.0f;
        float fade = 0.0f;
        bool fadingIn = true;
        float tick = 0.0f;
        Vector3 seeds;
    };
    // Smooth noise in [-1, 1].
    static float Noise(float x);
    Vector3 restPosition;
    Quaternion restRotation;
    Vector3 positionOffset, rotationOffset;
    std::vector<Shake> shakes;
    bool shaken = false;
};
