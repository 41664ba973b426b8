#pragma once
#include <string>

// One notification the game has scheduled. `time` is the fire time as decimal 100-nanosecond ticks since
// 1 January of year 1 on the device's local clock.
struct LocalNotification {
    std::string title;
    std::string message;
    std::string time;
    std::string uniqueID;
};
