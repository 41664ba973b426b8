#pragma once

class GeneralMenu;

// What the profile, leaderboard and clan screens share: the switcher's screens and the watchdog.
class SocialScreens {
public:
    static constexpr int MainScreen = 0;

    // Hides that screen of the switcher and shows the main one.
    static void CloseToMain(GeneralMenu *menu, int screen);
    static void ArmWatchdog();
    static void DisarmWatchdog();
};
