#include "game/menus/social/SocialScreens.h"

#include "game/foundation/StableConnectionSecure.h"

void SocialScreens::ArmWatchdog() {
    if (StableConnectionSecure::instance)
        StableConnectionSecure::instance->StartTimeOutListening();
}

void SocialScreens::DisarmWatchdog() {
    if (StableConnectionSecure::instance)
        StableConnectionSecure::instance->StopTimeOutListening();
}
