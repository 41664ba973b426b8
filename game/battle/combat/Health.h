#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class NetView;
class TankController;

// A tank's hit points and armour. The tank's owner applies the hits sent to it, decides the death,
// credits the kill and the sides' damage totals and removes the dead tank; every client builds the wreck.
class Health : public Component {
public:
    Ref<GameObject> armorShieldFX;
    int currentHealth = 100;
    int maxHealth = 100;
    bool isDead = false;
    int armor = 0;
    bool destroyed = false;
    // The floating damage number's template; nothing is shown without one.
    std::string ddScreenPrefab;

    void Awake() override;
    void Update() override;

    // Remote call on every client; applied by the owner of the hit tank.
    void TakeDamage(int amount, int objID);
    void OnDeath();
    void CustomizeHealthByTankType(int newHealth);
    void AddHealth(int amount);
    void SetArmor(int amount) { armor = amount; }
    int GetHealth() const { return currentHealth; }
    int GetMaxHealth() const { return maxHealth; }
    int GetArmor() const { return armor; }
    bool IsOwner() const;

private:
    void BlowItAllToHell();
    void CreditKill(int objID);
    Ref<NetView> view;
};
