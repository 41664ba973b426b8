#pragma once
#include "ShapeRenderer.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

// Grows or shrinks an effect's object and fades its shapes over `duration` seconds from when it starts:
// its local scale goes from startScale to endScale (times the scale it was made with), the alpha of every
// shape on it and its children from startAlpha to endAlpha. It ends nothing; a timed destruction does.
// Header only, as the shapes are: game code uses it without the window.
class ShapeFade : public Component {
public:
    float duration = 0.5f;
    float startScale = 1.0f, endScale = 1.0f;
    float startAlpha = 1.0f, endAlpha = 0.0f;

    void Start() override;
    void Update() override;

private:
    void Apply(float t);
    Vector3 baseScale = Vector3::one();
    float elapsed = 0.0f;
};

inline void ShapeFade::Start() {
    baseScale = transform()->localScale();
    Apply(0.0f);
}

inline void ShapeFade::Update() {
    elapsed += Time::deltaTime;
    Apply(duration > 0.0f ? Mathf::Clamp01(elapsed / duration) : 1.0f);
}

inline void ShapeFade::Apply(float t) {
    transform()->SetLocalScale(baseScale * Mathf::LerpUnclamped(startScale, endScale, t));
    float alpha = Mathf::LerpUnclamped(startAlpha, endAlpha, t);
    for (ShapeRenderer *shape : gameObject()->GetComponentsInChildren<ShapeRenderer>(true))
        shape->color.a = alpha;
}
