#pragma once

// What a supply crate gives.
enum class DroppedObjectType { None = 0, Bomb = 1, Heal = 2, IncreaseAmmo = 3, ProtectBubble = 4, Golds = 5 };
