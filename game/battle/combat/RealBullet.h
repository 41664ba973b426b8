#pragma once
#include "Bullet.h"

// A straight shot: flies along its forward axis, ends on the first other tank (-1) or anything but a
// projectile (-2), or when its time runs out.
class RealBullet : public Bullet {
public:
    bool used = false;

    void Update() override;
    void OnTriggerEnter(Collider *other) override;

protected:
    ClipList ShotList() const override { return &SoundManager::RealBulletShot; }
    ClipList ExplosionList() const override { return &SoundManager::RealBulletImpact; }
};
