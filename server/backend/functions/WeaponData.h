#pragma once
#include <map>
#include <string>

// The custom data every gun item carries, as the client reads it back key by key.
class WeaponData {
public:
    // A gun as it leaves the workshop: no upgrades, no premium bonuses, no upgrade running.
    static std::map<std::string, std::string> NewGun(const std::string &name, bool equipped, int durability);
};
