/*
 * Builds the text map a new gun's custom data starts from, and writes the paid glue and paper
 * amounts into such a map as decimal text.
 */
#include "WeaponData.h"

std::map<std::string, std::string> WeaponData::NewGun(const std::string &name, bool equipped, int durability) {
    // One text fills both durability entries, so a new gun starts with its current value at the
    // maximum.
    std::string d = std::to_string(durability);
    return {{"GunName", name},           {"equiped", equipped ? "true" : "false"},
            {"currentDurability", d},    {"maxDurability", d},
            {"towerUpgrade1", "0"},      {"towerUpgrade2", "0"},
            {"bulletUpgrade1", "0"},     {"bulletUpgrade2", "0"},
            {"premiumDamage", "0"},      {"premiumRange", "0"},
            {"premiumRateOfFire", "0"},  {"timeUpgrade", "0"},
            {"itemTimeUpgrade", "none"}, {"valueTimeUpgrade", "0"}};
}

void WeaponData::SetPaid(std::map<std::string, std::string> &data, int glue, int paper) {
    data[PaidGlueKey] = std::to_string(glue);
    data[PaidPaperKey] = std::to_string(paper);
}
