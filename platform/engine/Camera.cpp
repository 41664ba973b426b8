/*
 * Finds the main camera and converts points between world, viewport and screen. The two viewport
 * conversions hold the projection maths; the screen ones scale pixels to the 0 to 1 viewport range
 * and call them, and the rays are built on them too. Depth along the camera's forward axis passes
 * through as z in both directions, so a point keeps the distance needed to convert it back.
 */
#include "Camera.h"

#include "GameObject.h"
#include "Screen.h"
#include "Time.h"
#include "World.h"

Camera *Camera::main() {
    // Overlays ask once per element per frame; the hierarchy is walked at most once a frame while the
    // answer stays a live, enabled main camera.
    static Camera *last = nullptr;
    static std::weak_ptr<const void> lastToken;
    static int lastFrame = -1;
    // The token is tested before last is dereferenced, since the pointer alone cannot tell that
    // its camera is gone. A search that found nothing is not remembered: last is then null and the
    // next call walks again.
    if (last && lastFrame == Time::frameCount && !lastToken.expired() && !last->IsDestroying() &&
        !last->gameObject()->IsDestroying() && last->enabled() && last->gameObject()->activeInHierarchy() &&
        last->gameObject()->tag == "MainCamera")
        return last;
    Camera *found = nullptr;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->tag != "MainCamera")
                return true;
            for (auto *cam : go->GetComponents<Camera>())
                if (cam->enabled()) {
                    found = cam;
                    // Stops the walk, so a later camera does not replace the first match.
                    return false;
                }
            return true;
        },
        false);
    last = found;
    lastToken = found ? found->Token() : std::weak_ptr<const void>();
    lastFrame = Time::frameCount;
    return found;
}

float Camera::aspect() const {
    // An override of zero or less means the screen's own ratio, so 1920 by 1080 gives about 1.78.
    return aspectOverride > 0.0f ? aspectOverride
                                 : static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
}

int Camera::pixelWidth() const {
    return Screen::width;
}
int Camera::pixelHeight() const {
    return Screen::height;
}

// Moves the point into camera space, then divides by the size of the view there. Orthographic with
// size 5 and aspect 2 has a half width of 10, so local x = 5 gives 0.5 + 5 / 20 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect();
        return {0.5f + local.x / (2.0f * halfW), 0.5f + local.y / (2.0f * halfH), local.z};
    }
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Avoids a division by zero for a point level with the camera. Negative depths stay negative,
    // which mirrors x and y for points behind it, so callers must check the returned z before
    // using them.
    float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    halfH = t * z;
    halfW = halfH * aspect();
    return {0.5f + local.x / (2.0f * halfW), 0.5f + local.y / (2.0f * halfH), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // In perspective the view grows with depth: at 60 degrees and z = 10 the half height is about
    // 5.77. At z = 0 it is zero, and every viewport point becomes the camera's position.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * v.z;
    float halfW = halfH * aspect();
    Vector3 local((v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z);
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

// Orthographic rays are parallel and start on the near plane. Perspective rays start at the camera
// itself and spread out; the depth of 1 only serves to find the direction, and the given z is
// ignored in both cases.
Ray Camera::ViewportPointToRay(Vector3 v) const {
    if (orthographic) {
        Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        return {origin, transform()->forward()};
    }
    Vector3 far = ViewportToWorldPoint({v.x, v.y, 1.0f});
    Vector3 origin = transform()->position();
    return {origin, (far - origin).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay({s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), 0.0f});
}
