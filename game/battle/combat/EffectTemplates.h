#pragma once
#include <string>

#include "engine/Color.h"

class GameObject;
class TrailRenderer;

// The battle's local visuals as object templates: each gun kind's muzzle flash, impact or explosion, end
// puff, area ring and chain link; the status effects fitted to a tank's shape; a tank's death blast; the
// premium gun's sparkle; the pen's splash. Each draws in the window and ends itself, except the status
// effects and the sparkle, which their owners remove.
class EffectTemplates {
public:
    static constexpr const char *AreaDamage = "AreaDamageEffect";
    static constexpr const char *NeighborLink = "NeighborDamageLink";
    static constexpr const char *FireDamage = "BuffFireEffect";
    static constexpr const char *Freeze = "BuffFreezeEffect";
    static constexpr const char *Impulse = "BuffImpulseEffect";
    static constexpr const char *TankExplosion = "TankExplosion";
    static constexpr const char *PremiumGun = "PremiumGunEffect";
    static constexpr const char *PenSplash = "PenSplash";

    // The look of each gun kind (1 to 6); grey for anything else.
    static Color KindColor(int kind);
    // A kind's visuals by their part: "Muzzle", "Impact", "End" ("PaperBullet_Muzzle").
    static std::string KindEffect(int kind, const char *part);

    static void Register();
    // A trail behind a moving object: `seconds` long, `width` wide at the object, fading out from `color`.
    static TrailRenderer *Trail(GameObject *go, float seconds, float width, Color color);
};
