#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/account/LoadDataGun.h"
#include "game/account/UpdateDataGun.h"
#include "game/armoury/SlotController.h"

class GameObject;
struct BackendError;

// The edit screen controller of the menu scene and the three services of every menu request: the wait
// overlay, the notification window with its numbered message panels, and the shared error callback.
class EditMenu : public Component {
public:
    static inline EditMenu *instance = nullptr;

    // The wait overlay; it blocks the menus while shown.
    Ref<GameObject> blankWindow;
    Ref<GameObject> WinNotif;
    std::vector<Ref<GameObject>> chieldWin;
    LoadDataGun LoadDataGunClass;
    UpdateDataGun UpdateDataGunClass;
    SlotController SlotControllerClass;

    void Awake() override;
    void OnDestroy() override;

    void StartSuccessful();
    void SendingSuccessful();
    void ChoseBasaOpen(int index);
    void MassageNotifocationArray(int index);
    // Logs the error, hides the overlay and shows message panel 5; the watchdog stays armed.
    void OnLoginFailure(const BackendError &error);
};
