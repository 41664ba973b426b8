#pragma once
#include <array>
#include <vector>

#include "engine/Ref.h"

class GameObject;
class InputField;
class Text;

// The player's own name wherever the menu shows it, and the warning for a broken equipped gun. A plain
// section of the menu hub.
class PlayerDataAll {
public:
    std::vector<Ref<Text>> player_name;
    Ref<InputField> createNamePlayer;
    Ref<GameObject> warningIcon;
    std::array<bool, 9> m_check{true, true, true, true, true, true, true, true, true};
    int ctnUsedGun = 0;

    void LoadText();
    void DurabilityWarning();
    // False when an equipped gun has no durability left.
    bool CheckAllBool();
};
