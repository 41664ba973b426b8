/*
 * Mirrors the particles into a pool of child images, where slot i shows particle i. LateUpdate
 * grows the pool to the particle count and never shrinks it: surplus images are disabled and used
 * again when the count rises.
 */
#include "ui/ParticleImages.h"

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"

Image *ParticleImages::Grow() {
    RectTransform *rt = RectTransform::Create("particle " + std::to_string(pool.size()), transform());
    Image *image = rt->gameObject()->AddComponent<Image>();
    // Keeps particles from catching presses meant for elements beneath them.
    image->raycastTarget = false;
    image->sprite = sprite;
    // Placed now, so that the layout keeps where the particle puts it from this frame on.
    rt->LayoutTree();
    pool.emplace_back(image);
    return image;
}

void ParticleImages::LateUpdate() {
    ParticleSystem *system = GetComponent<ParticleSystem>();
    // Stands in when the object has no ParticleSystem, so that images left in the pool are hidden.
    const std::vector<Particle> none;
    const std::vector<Particle> &particles = system ? system->particles() : none;
    while (pool.size() < particles.size())
        Grow();
    float depth = transform()->position().z;
    for (size_t i = 0; i < pool.size(); ++i) {
        Image *image = pool[i].get();
        // An empty slot is skipped but not removed, which keeps the other indices in step with the
        // particles.
        if (!image)
            continue;
        bool shown = i < particles.size();
        if (image->enabled() != shown)
            image->SetEnabled(shown);
        if (!shown)
            continue;
        const Particle &p = particles[i];
        image->color = p.color;
        if (image->sprite != sprite)
            image->sprite = sprite;
        RectTransform *rt = image->rectTransform();
        if (rt->sizeDelta() != Vector2{p.size, p.size})
            rt->SetSizeDelta({p.size, p.size});
        // The particle's own z is ignored; the images all take this object's depth.
        rt->transform()->SetPosition({p.position.x, p.position.y, depth});
    }
}

void ParticleImages::OnDisable() {
    for (const Ref<Image> &image : pool)
        if (Image *shown = image.get(); shown && shown->enabled())
            shown->SetEnabled(false);
}
