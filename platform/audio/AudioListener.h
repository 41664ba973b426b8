#pragma once
#include "engine/Component.h"

// The ears of the scene. volume is the master volume (0..1) every output applies.
class AudioListener : public Component {
public:
    static inline float volume = 1.0f;
};
