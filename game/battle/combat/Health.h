#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class NetView;
class TankController;

// A tank's hit points. The owner of the tank applies the hits sent to it, counts the kill and the side's
// damage, and handles the death; the other clients get the values through the remote calls.
class Health : public Component {
public:
    int maxHealth = 100;
    int currentHealth = 100;
    int armor = 0;
    bool isDead = false;

    void Awake() override;
    // Remote call on every client; applied by the owner of the hit tank.
    void TakeDamage(int amount, int attackerViewId);

private:
    void Die();
    Ref<NetView> view;
};
