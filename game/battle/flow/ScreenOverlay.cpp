/*
 * Converts between world points, screen pixels and canvas positions, using an object's root canvas
 * when it has one and the Canvas defaults otherwise.
 */
#include "ScreenOverlay.h"

#include "engine/Engine.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

void ScreenOverlay::AttachToCanvas(GameObject *go) {
    GameObject *canvas = GameObject::Find("Canvas");
    if (!canvas || !go)
        return;
    // Keeping the world placement can change the local scale, so the scale is set to 1 only after
    // the new parent is in place.
    go->transform()->SetParent(canvas->transform(), true);
    go->transform()->SetSiblingIndex(0);
    go->transform()->SetLocalScale(Vector3::one());
}

Vector3 ScreenOverlay::WorldToScreen(Vector3 world) {
    Camera *camera = Camera::main();
    if (!camera)
        return Vector3(-1, -1, 0);
    return camera->WorldToScreenPoint(world);
}

void ScreenOverlay::PlaceAt(Transform *t, Vector2 pixels) {
    RectTransform *rt = RectTransform::Of(t->gameObject());
    Canvas *canvas = rt ? rt->rootCanvas() : nullptr;
    Vector3 world = canvas ? canvas->ScreenToWorldPoint(pixels) : Canvas::DefaultScreenToWorld(pixels);
    // Only x and y come from the screen point; the object keeps its own depth.
    t->SetPosition(Vector3(world.x, world.y, t->position().z));
}

Vector2 ScreenOverlay::ScreenPointOf(const Transform *t) {
    RectTransform *rt = RectTransform::Of(t->gameObject());
    Canvas *canvas = rt ? rt->rootCanvas() : nullptr;
    return canvas ? canvas->WorldToScreenPoint(t->position()) : Canvas::DefaultWorldToScreen(t->position());
}
