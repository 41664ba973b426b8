#pragma once
#include "game/foundation/LoadoutTypes.h"

// A tank's status effect as the shots send it; numbered unlike BulletUpgradeType_1.
enum class BuffType { None = 0, FireDamage = 1, Freeze = 2, Impulse = 3 };

inline BuffType BuffOf(BulletUpgradeType_1 row) {
    switch (row) {
    case BulletUpgradeType_1::FireDamage:
        return BuffType::FireDamage;
    case BulletUpgradeType_1::Impulse:
        return BuffType::Impulse;
    case BulletUpgradeType_1::Freeze:
        return BuffType::Freeze;
    default:
        return BuffType::None;
    }
}
