#pragma once
#include "Bullet.h"

class RocketCore;

// A rocket follows its thrown `target` and explodes through its core; it has no end by time.
class Rocket : public Bullet {
public:
    Ref<GameObject> target;
    Ref<RocketCore> core;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    ClipList ShotList() const override { return &SoundManager::RocketBulletShot; }
    ClipList ExplosionList() const override { return &SoundManager::RocketBulletExplosion; }
};
