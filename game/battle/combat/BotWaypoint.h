#pragma once
#include "engine/Component.h"

// A patrol point of the map's bots; only its position is read.
class BotWaypoint : public Component {};
