#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Image;

// The base of the main menu's screen switcher: the player's avatar pictures and the reward particle
// effects.
class ModulesDelegate : public Component {
public:
    std::vector<Ref<Image>> avatarImage;
    std::vector<SpritePtr> avatarSprites;
    std::vector<Ref<GameObject>> particleObj; // each with a particleAttractorLinear
    std::vector<int> ctnMaxParticles;

    // Avatar indexes come from player data and from peers: one outside avatarSprites logs an error,
    // shows nothing new and gets nullptr.
    void LoadAvatar(int index);
    SpritePtr GetAvatar(int index) const;

    // Counts in the order of particleObj (paper, gold, glue, drawings 1 to 6). Fewer counts than
    // effects logs an error and starts none.
    void ApplyParticleTarget(const std::vector<int> &maxParticle);
    void TimeDisapleParticle(const std::vector<int> &maxParticle);

protected:
    ModulesDelegate() = default;
};
