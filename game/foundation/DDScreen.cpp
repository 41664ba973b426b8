/*
 * Shows a damage number on the canvas. SetText projects a point above the target to the screen
 * once; from then on Update animates the number by itself, so it does not follow a tank that moves
 * on.
 */
#include "game/foundation/DDScreen.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace {
float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void DDScreen::Awake() {
    // Beneath the other screen elements, so the number never covers a window.
    if (GameObject *canvas = GameObject::Find("Canvas")) {
        transform()->SetParent(canvas->transform());
        transform()->SetAsFirstSibling();
        transform()->SetLocalScale({2.5f, 2.5f, 2.5f});
    }
}

void DDScreen::SetText(const GameObject *target, int damage) {
    Text *label = text.get();
    if (label) {
        std::string shown = "-";
        shown += std::to_string(damage); // appended: GCC 12 misreads "-" + to_string as an overlapping copy
        label->text = shown;
        // Only green is random, so numbers differ in tint while keeping the label's other
        // channels.
        label->color.g = Random::value();
    }
    if (!target)
        return;
    // The sideways scatter of up to 1.3 units keeps the numbers of repeated hits from lying
    // exactly on each other.
    Vector3 point =
        target->transform()->position() +
        Vector3(Random::Range(-1.3f, 1.3f), _characterControllerHeight + ScreenOffset, Random::Range(-1.3f, 1.3f));
    Camera *camera = Camera::main();
    if (!camera) {
        Log::Warning("No main camera to place the damage number with");
        return;
    }
    Vector3 screen = camera->WorldToScreenPoint(point);
    Canvas *canvas = gameObject()->GetComponentInParent<Canvas>();
    Vector2 pixel(screen.x, screen.y);
    transform()->SetPosition(canvas ? canvas->rootCanvas()->ScreenToWorldPoint(pixel)
                                    : Canvas::DefaultScreenToWorld(pixel));
}

void DDScreen::Update() {
    float t = Time::deltaTime;
    waitTimer -= t;
    Vector3 p = transform()->position();
    transform()->SetPosition({p.x, p.y - 10.0f * t, 0.0f});
    // A frame of 0.02 s keeps 98% of the scale. The clamp stops a frame longer than a second from
    // turning the scale negative.
    transform()->SetLocalScale(transform()->localScale() * (1.0f - Clamp01(t)));
    // Each frame takes a share of the alpha that is left, 8% at 0.02 s, so the fade slows towards
    // its end.
    if (waitTimer < 0.0f)
        if (Text *label = text.get())
            label->color.a -= label->color.a * Clamp01(4.0f * t);
}
