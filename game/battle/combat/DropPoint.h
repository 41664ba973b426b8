#pragma once
#include "engine/Component.h"

// A point supply airplanes fly over and drop a crate at; only its position is read.
class DropPoint : public Component {};
