#pragma once
#include "RealBullet.h"

// The laser gun's shot: a straight shot with its own sounds.
class Laser : public RealBullet {
protected:
    ClipList ShotList() const override { return &SoundManager::LaserBulletShot; }
    ClipList ExplosionList() const override { return &SoundManager::LaserBulletImpact; }
};
