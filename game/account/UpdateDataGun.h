#pragma once
#include <string>

#include "engine/Ref.h"

class EditMenu;

// Equips a gun through the backend, then reloads the slots. A section of the edit screen.
class UpdateDataGun {
public:
    Ref<EditMenu> EditMenuClass;
    std::string NowUsed = "none"; // the gun to take off, or "none"

    void SaveUsedApply(const std::string &use);
    void EquipeManager();
};
