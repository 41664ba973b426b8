#pragma once

// The battle's physics layers and which of them meet. Tanks carry a hit collider on "Tank" and their
// bumper and body triggers on "TankTriggers"; shots live on "Projectiles", pens on "Pens", supply crates
// on "Crates"; the ground and wrecks stay on the default layer.
class CombatLayers {
public:
    static constexpr int Tank = 8;
    static constexpr int Obstacles = 9;
    static constexpr int MapBorders = 10;
    static constexpr int TankTriggers = 11;
    static constexpr int Pens = 12;
    static constexpr int Projectiles = 13;
    static constexpr int Crates = 14;

    // Names the layers and sets the collision matrix; called when a battle scene starts.
    static void Apply();
    // "Obstacles", "Tank" and "MapBorders": what blocks driving and the bots' flick directions.
    static int BlockingMask();
    static int TankMask();
};
