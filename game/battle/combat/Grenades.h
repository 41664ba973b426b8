#pragma once
#include "Bullet.h"

// A bouncing grenade: no direct hit; it blasts once its fuse burns down to 4.375 s of life.
class Grenades : public Bullet {
public:
    static constexpr float FuseAt = 4.375f;

    void Update() override;
    void OnCollisionEnter(const Collision &collision) override;

protected:
    ClipList ShotList() const override { return &SoundManager::GrenadeBulletShot; }
    ClipList ImpactList() const override { return &SoundManager::GrenadeBulletImpact; }
    ClipList ExplosionList() const override { return &SoundManager::GrenadeBulletExplosion; }
};
