#pragma once
#include <vector>

#include "audio/AudioSource.h"
#include "engine/Ref.h"

// The menus' audio sources, indexed by the second number of a UI sound code.
struct AudiosourceGroup {
    std::vector<Ref<AudioSource>> AudioSourceUI;
};
