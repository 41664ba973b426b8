#pragma once

class TankController;

// What a shot does when it lands, on the shooter's client.
class Bullet {
public:
    // Sends the hit to the victim's owner and, while the battle runs, counts the damage for the shooter:
    // the local player's "DamageAmount", or the bot's own count on the master client.
    static void DealDamageOnPlayer(TankController &shooter, TankController &victim, int damage);
};
