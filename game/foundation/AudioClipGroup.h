#pragma once
#include <vector>

#include "audio/AudioClip.h"

// The menus' clips, indexed by the first number of a UI sound code.
struct AudioClipGroup {
    std::vector<AudioClipPtr> AudioClipUI;
};
