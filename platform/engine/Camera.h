#pragma once
#include "Color.h"
#include "Component.h"
#include "Ray.h"
#include "Vector3.h"

// A view into the world. Screen points are pixels with the origin at the bottom left; their z is
// the distance in front of the camera.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    float depth = 0.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first enabled camera tagged "MainCamera", in hierarchy order.
    static Camera *main();

    float aspect() const;
    void SetAspect(float a) { aspectOverride = a; }
    void ResetAspect() { aspectOverride = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

private:
    float aspectOverride = 0.0f;
};
