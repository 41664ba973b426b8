#pragma once
#include <map>
#include <string>

// The custom data every gun item carries, as the client reads it back key by key.
class WeaponData {
public:
    // A gun as it leaves the workshop: no upgrades, no premium bonuses, no upgrade running.
    static std::map<std::string, std::string> NewGun(const std::string &name, bool equipped, int durability);
    // What the player paid for the gun, kept beside its data: a sale never pays more. Guns granted before
    // this was kept carry none.
    static void SetPaid(std::map<std::string, std::string> &data, int glue, int paper);
    static constexpr const char *PaidGlueKey = "paidGL";
    static constexpr const char *PaidPaperKey = "paidPA";
};
