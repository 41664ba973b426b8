#pragma once
#include <optional>
#include <string>
#include <vector>

#include "BattleTypes.h"
#include "engine/Vector3.h"

// A battle map as shipped in data/maps: ground, obstacles, borders, spawn points per side, bot waypoints,
// airplane paths and drop points, the camera's overview settings and the map's timing.
struct BattleMap {
    struct Box {
        Vector3 position;
        Vector3 size;
    };
    struct Path {
        Vector3 from;
        Vector3 to;
    };

    // The scene this map is loaded as, and the mode ("1x1", "team", "dm", "Tutorial").
    std::string scene;
    std::string mode;
    float waitingPlayerTime = 0;
    int secondsPerTurn = 5;
    float groundWidth = 0, groundDepth = 0;
    std::vector<Box> obstacles;
    std::vector<Box> borders;
    std::vector<Vector3> blueSpawns, redSpawns, noneSpawns;
    std::vector<Vector3> botWaypoints;
    std::vector<Path> airplanePaths;
    std::vector<Vector3> dropPoints;
    Vector3 lookPointBlue, lookRotationBlue, lookPointRed, lookRotationRed;
    float followDamping = 3;
    float height = 10;

    // The wait must leave the human's own side chosen before the bots fill the room.
    static constexpr float MinWaitingPlayerTime = 4.5f;

    // nullopt with a logged error for a map that is malformed or cannot be played (no spawn point for a side
    // its mode uses, a wait that is too short).
    static std::optional<BattleMap> Parse(const std::string &jsonText, const std::string &source);
    // Every map under the shipped "maps" folder.
    static std::vector<BattleMap> LoadAll();
    // The scene objects of the map and its battle controller.
    void Build(const std::vector<std::string> &botNames) const;
};
