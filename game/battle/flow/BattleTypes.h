#pragma once
#include <cstdint>
#include <string>

// The mode of a battle, from the room property "MatchName".
enum class GameModeType { Classic = 0, Team = 1, DM = 2, ClanBattle = 3, Tutorial = 4 };

// The relay's per-player team value; a bot's team is the same value.
enum class Team : uint8_t { None = 0, Red = 1, Blue = 2 };

inline std::string TeamName(Team team) {
    switch (team) {
    case Team::Red:
        return "Red";
    case Team::Blue:
        return "Blue";
    default:
        return "None";
    }
}
