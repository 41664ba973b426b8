#pragma once
#include "Bullet.h"

// A beam from the firing point: its end travels until it meets another tank or an obstacle.
class Electricity : public Bullet {
public:
    Ref<Transform> startPos;
    Ref<Transform> endPos;

    void Start() override;
    void Update() override;

protected:
    ClipList ShotList() const override { return &SoundManager::ElectroBulletShot; }
};
