/*
 * Puts the player's avatar on the menu's pictures and starts the reward particle effects. Avatars
 * and effects are both found by position in their lists, so reordering a list changes what an
 * index or count refers to.
 */
#include "game/foundation/ModulesDelegate.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/battle/combat/particleAttractorLinear.h"
#include "ui/Image.h"

SpritePtr ModulesDelegate::GetAvatar(int index) const {
    if (index >= 0 && index < static_cast<int>(avatarSprites.size()))
        return avatarSprites[index];
    Log::Error("Avatar index " + std::to_string(index) + " is out of range (" + std::to_string(avatarSprites.size()) +
               " avatars)");
    return nullptr;
}

void ModulesDelegate::LoadAvatar(int index) {
    // Null means a bad index or an empty list entry; in both cases the pictures keep the sprite
    // they have.
    SpritePtr avatar = GetAvatar(index);
    if (!avatar)
        return;
    for (const Ref<Image> &image : avatarImage)
        if (Image *shown = image.get())
            shown->sprite = avatar;
}

void ModulesDelegate::ApplyParticleTarget(const std::vector<int> &maxParticle) {
    TimeDisapleParticle(maxParticle);
}

void ModulesDelegate::TimeDisapleParticle(const std::vector<int> &maxParticle) {
    // Sized and zeroed before the check, so a refused call leaves zeros rather than the counts of
    // an earlier one.
    ctnMaxParticles.assign(particleObj.size(), 0);
    if (maxParticle.size() < particleObj.size()) {
        Log::Error("Reward particles: " + std::to_string(maxParticle.size()) + " counts for " +
                   std::to_string(particleObj.size()) + " effects");
        return;
    }
    for (size_t i = 0; i < particleObj.size(); ++i) {
        // Recorded even if the effect is gone or has no attractor, which keeps the positions in
        // step with particleObj.
        ctnMaxParticles[i] = maxParticle[i];
        GameObject *effect = particleObj[i].get();
        auto *attractor = effect ? effect->GetComponent<particleAttractorLinear>() : nullptr;
        if (!attractor)
            continue;
        attractor->countMaxParticle = maxParticle[i];
        attractor->StartParticle();
    }
}
