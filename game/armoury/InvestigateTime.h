#pragma once
#include <chrono>
#include <cstdint>

#include "engine/Ref.h"

class GunCreateManager;

// Starts the research of the chosen base gun from the backend's server time. A plain section of the
// research screen.
class InvestigateTime {
public:
    Ref<GunCreateManager> GunCreateManagerCS;
    std::chrono::sys_seconds timeNow{};
    // Unix seconds, 64 bits so that they go past 2038 as the profile's do.
    int64_t secondsNow = 0;

    void GetCloudTime();
};
