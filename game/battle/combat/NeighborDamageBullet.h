#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

// One link of the neighbour chain: flies from the shot to a neighbour tank and ends there or after 2 s.
class NeighborDamageBullet : public Component {
public:
    Vector3 targetPos;
    float speed = 10;
    float lifeTime = 0;

    void SetTarget(Vector3 pos);
    void Update() override;

private:
    bool hasTarget = false;
};
