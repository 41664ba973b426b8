#pragma once
#include <array>

#include "engine/Component.h"

// The base-gun research screen. Its two tables, by gun kind, are overwritten by the title data.
class GunCreateManager : public Component {
public:
    // The player level from which each base gun can be researched.
    static inline std::array<int, 6> lvlOpen{1, 3, 5, 8, 11, 14};
    // The research time of each base gun, in seconds.
    static inline std::array<int, 6> timeOpen{60, 60, 60, 60, 60, 60};
};
