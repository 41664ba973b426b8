#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Image;
class ParticleSystem;

// Draws the ParticleSystem on its object in the UI instead of the world: each frame one child image per
// living particle, at the particle's place, as large as its size and tinted by its colour. The object lies
// in a canvas, so the system emits and moves its particles in that canvas's space (canvas units); the world
// pass leaves such a system alone, as its camera would put it somewhere else, beneath the UI.
class ParticleImages : public Component {
public:
    SpritePtr sprite; // nullptr: plain squares of the particles' colours

    // The images shown for the particles, in particle order (only the first particleCount are enabled).
    const std::vector<Ref<Image>> &images() const { return pool; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    Image *Grow();
    std::vector<Ref<Image>> pool;
};
