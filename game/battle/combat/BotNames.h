#pragma once
#include <string>
#include <vector>

// The names the bots of a battle are drawn from (scene data).
struct BotNames {
    std::vector<std::string> nickNames;
};
