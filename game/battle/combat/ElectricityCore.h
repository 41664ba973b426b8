#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class Electricity;

// The beam's travelling end: the ground, projectiles and the shooter's own tank let it pass; another
// tank takes the hit and stops it; anything else stops it.
class ElectricityCore : public Component {
public:
    Ref<Electricity> electricity;
    bool used = false;

    void OnTriggerEnter(Collider *other) override;
};
