/*
 * Forwards both watchdog calls to StableConnectionSecure, keeping the screens independent of that
 * class.
 */
#include "game/menus/social/SocialScreens.h"

#include "game/foundation/StableConnectionSecure.h"

void SocialScreens::ArmWatchdog() {
    StableConnectionSecure::Arm();
}

void SocialScreens::DisarmWatchdog() {
    StableConnectionSecure::Disarm();
}
