#pragma once

// What the profile, leaderboard and clan screens share: the switcher's screens and the watchdog.
class SocialScreens {
public:
    static constexpr int MainScreen = 0;

    static void ArmWatchdog();
    static void DisarmWatchdog();
};
