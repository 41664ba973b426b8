#pragma once

// The loadout enumerations; they travel to the relay as their integer values.
enum class TankType { None, Light, Medium, Heavy };
enum class TankLevel { None, Level1, Level2, Level3 };
// The gun kind: None, then the six kinds in gun-kind order (kind index + 1).
enum class TowerBaseType { None, Paper, Bullet, Laser, Electricity, Grenades, Rockets };
enum class TowerUpgradeType_1 { None, Shotgun, Rifle, Snipergun };
enum class TowerUpgradeType_2 { None, Damage, RateOfFire, Range };
enum class BulletUpgradeType_1 { None, FireDamage, Impulse, Freeze };
enum class BulletUpgradeType_2 { None, Aim, NeighborsDamage, AreaDamage };
