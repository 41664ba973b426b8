#pragma once
#include "engine/Component.h"

// Where supply airplanes start; only its position is read.
class AirplaneSpawnPoint : public Component {};
