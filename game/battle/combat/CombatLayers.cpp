#include "CombatLayers.h"

#include "engine/LayerMask.h"
#include "physics/Physics.h"

void CombatLayers::Apply() {
    LayerMask::SetLayerName(Tank, "Tank");
    LayerMask::SetLayerName(Obstacles, "Obstacles");
    LayerMask::SetLayerName(MapBorders, "MapBorders");
    LayerMask::SetLayerName(TankTriggers, "TankTriggers");
    LayerMask::SetLayerName(Pens, "Pens");
    LayerMask::SetLayerName(Projectiles, "Projectiles");
    LayerMask::SetLayerName(Crates, "Crates");
    // Shots must reach a tank's hit collider first and never end on its bumper, a pen or a crate; the
    // bumper and body triggers only care about what blocks a drive; pens only lie on the ground and walls.
    Physics::SetCollisionMatrix({
        {"TankTriggers", "Default"},
        {"TankTriggers", "TankTriggers"},
        {"TankTriggers", "Pens"},
        {"TankTriggers", "Projectiles"},
        {"TankTriggers", "Crates"},
        {"Pens", "Tank"},
        {"Pens", "Pens"},
        {"Pens", "Projectiles"},
        {"Pens", "Crates"},
        {"Projectiles", "Projectiles"},
        {"Projectiles", "Crates"},
        {"Crates", "Obstacles"},
        {"Crates", "MapBorders"},
        {"Crates", "Crates"},
    });
}

int CombatLayers::BlockingMask() {
    return (1 << Obstacles) | (1 << Tank) | (1 << MapBorders);
}

int CombatLayers::TankMask() {
    return 1 << Tank;
}
