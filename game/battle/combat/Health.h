#pragma once
#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class NetView;
class TankController;

// A tank's hit points and armour. The tank's owner applies the hits sent to it, decides the death,
// credits the kill and the sides' damage totals and removes the dead tank; every client shows the damage
// numbers and builds the wreck.
class Health : public Component {
public:
    // The blast that throws a wreck's parts apart: every body within this radius of its centre.
    static constexpr float BlastRadius = 3.0f;
    static constexpr float BlastForce = 200.0f;

    Ref<GameObject> armorShieldFX;
    int currentHealth = 100;
    int maxHealth = 100;
    bool isDead = false;
    int armor = 0;
    bool destroyed = false;

    void Awake() override;
    void Update() override;

    // Remote call on every client; applied by the owner of the hit tank.
    void TakeDamage(int amount, int objID);
    void OnDeath();
    // The floating damage number of a hit, from the tank's template of it.
    void OnTakeDamage(int damage);
    void CustomizeHealthByTankType(int newHealth);
    void AddHealth(int amount);
    void SetArmor(int amount) { armor = amount; }
    int GetHealth() const { return currentHealth; }
    int GetMaxHealth() const { return maxHealth; }
    int GetArmor() const { return armor; }
    bool IsOwner() const;

    // Armour first, then hit points, for one hit; the sums saturate, so no hit or run of hits from a peer
    // can overflow them (a tank far below zero stays dead).
    static void ApplyHit(int &armor, int &health, int amount);
    // Pushes every rigid body within the blast radius away from about this point, each from a point of
    // its own drawn near it.
    static void Blast(Vector3 centre);

    ReportOnce report;

private:
    void BlowItAllToHell();
    void CreditKill(int objID);
    Ref<NetView> view;
};
