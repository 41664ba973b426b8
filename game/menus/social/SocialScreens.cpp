#include "game/menus/social/SocialScreens.h"

#include "engine/GameObject.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/GeneralMenu.h"

void SocialScreens::CloseToMain(GeneralMenu *menu, int screen) {
    if (!menu || screen < 0 || screen >= static_cast<int>(menu->screens.size()))
        return;
    if (GameObject *shown = menu->screens[screen].get())
        shown->SetActive(false);
    if (GameObject *main = menu->screens[MainScreen].get())
        main->SetActive(true);
}

void SocialScreens::ArmWatchdog() {
    if (StableConnectionSecure::instance)
        StableConnectionSecure::instance->StartTimeOutListening();
}

void SocialScreens::DisarmWatchdog() {
    if (StableConnectionSecure::instance)
        StableConnectionSecure::instance->StopTimeOutListening();
}
