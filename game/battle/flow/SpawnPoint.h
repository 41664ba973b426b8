#pragma once
#include "BattleTypes.h"
#include "engine/Component.h"

// A place where tanks of one side appear; none marks the points of free-for-all battles.
class SpawnPoint : public Component {
public:
    Team owner = Team::None;
};
