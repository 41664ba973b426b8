#pragma once
#include "Bullet.h"

// The paper gun's ball: a thrown body that damages every tank it passes through for its whole 7 s.
class PaperBullet : public Bullet {
public:
    void Update() override;
    void OnTriggerEnter(Collider *other) override;
    void OnCollisionEnter(const Collision &collision) override;

protected:
    ClipList ShotList() const override { return &SoundManager::PaperBulletShot; }
    ClipList ImpactList() const override { return &SoundManager::PaperBulletImpact; }
};
