#pragma once
#include <string>

// Facts about the device the game runs on.
class SystemInfo {
public:
    // A stable id for this device: made once at random and kept in the data directory (a test may
    // set its own).
    static std::string deviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(const std::string &id);
    static void Reset();
};
