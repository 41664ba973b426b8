#include "game/menus/EditMenu.h"

#include "backend/BackendTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void EditMenu::Awake() {
    if (!instance)
        instance = this;
}

void EditMenu::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void EditMenu::StartSuccessful() {
    if (blankWindow)
        blankWindow->SetActive(true);
}

void EditMenu::SendingSuccessful() {
    if (blankWindow)
        blankWindow->SetActive(false);
}

void EditMenu::ChoseBasaOpen(int index) {
    if (!WinNotif)
        return;
    if (WinNotif->activeSelf()) {
        WinNotif->SetActive(false);
        return;
    }
    WinNotif->SetActive(true);
    MassageNotifocationArray(index);
}

void EditMenu::MassageNotifocationArray(int index) {
    for (size_t i = 0; i < chieldWin.size(); ++i)
        if (chieldWin[i])
            chieldWin[i]->SetActive(static_cast<int>(i) == index);
}

void EditMenu::OnLoginFailure(const BackendError &error) {
    Log::Warning("Something went wrong with your first API call.  :(");
    Log::Error("Here's some debug information:");
    Log::Error(error.message);
    SendingSuccessful();
    MassageNotifocationArray(5);
}
