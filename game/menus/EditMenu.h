#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/account/LoadDataGun.h"
#include "game/account/UpdateDataGun.h"
#include "game/armoury/SlotController.h"

class AttributesOfChanges;
class GameObject;
class GeneralMenu;
class GunCreateManager;
class GunUpgrade;
class upgrade_gun_item;
struct BackendError;

// The edit screen controller of the menu scene and the three services of every menu request: the wait
// overlay, the notification window with its numbered message panels, and the shared error callback.
class EditMenu : public Component {
public:
    static inline EditMenu *instance = nullptr;
    // The notification window's panels: 0 done (what opens when a request went through with the window
    // closed), 1 the speed-up of a research or an upgrade, 2 base gun, 4 not enough currency, 5 a failed
    // request, 6 research in order only, 7 a refusal of the server with its reason.
    static constexpr int MessagePanels = 8;
    static constexpr int SpeedUpPanel = 1;
    static constexpr int RefusalPanel = 7;

    Ref<AttributesOfChanges> AttributesOfChangesCS;
    Ref<GunCreateManager> GunCreateManagerCS;
    Ref<GunUpgrade> GunUpgradeCS;
    Ref<GeneralMenu> GeneralMenuCS;

    // The wait overlay (the menu hub's blank window); it blocks the menus while shown, and its child
    // "Text" is a line a caller may fill while it is up.
    Ref<GameObject> blankWindow;
    Ref<GameObject> EditGeneralUI;
    Ref<GameObject> EditGunsUI;
    Ref<GameObject> EditPencilUI;
    Ref<GameObject> EditTankUI;
    Ref<GameObject> inventorySlots;
    Ref<GameObject> gunBasaKatalog;
    Ref<GameObject> basaKatalogItem;
    Ref<GameObject> VerificationGunEdit;
    Ref<GameObject> backFooterBtn;
    Ref<GameObject> upgrade;
    // Shown while the upgrade step of the menu tutorial is pending.
    Ref<GameObject> Check;
    Ref<GameObject> WinNotif;
    // The notification window's message panels, by panel number.
    std::vector<Ref<GameObject>> chieldWin;
    std::vector<Ref<upgrade_gun_item>> itemArrayUpgrade;
    LoadDataGun LoadDataGunClass;
    UpdateDataGun UpdateDataGunClass;
    SlotController SlotControllerClass;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartSuccessful();
    // Also empties the overlay's text line, shown or not.
    void SendingSuccessful();
    // Closes an open window whatever the number; otherwise opens it on that panel.
    void ChoseBasaOpen(int index);
    // Shows exactly the panel of that number (none for a number no panel has); the window stays as it is.
    void MassageNotifocationArray(int index);
    // Opens the window on that panel, whether it was open or not: a message the player must see.
    void ShowMessage(int index);
    // A refusal of the server ("messageValue" other than "GOOD"): the overlay hides and the window says why, in
    // the player's words for the codes the menus know and with the code for any other, so the menu stays usable.
    void ShowRefusal(const std::string &code);
    // Logs the error, hides the overlay and shows message panel 5; the watchdog stays armed.
    void OnLoginFailure(const BackendError &error);

    void StateCreateGunsUI();
    // Only true does anything: the gun panel with its inventory, the other panels hidden.
    void StateEditGunsUI(bool state);
    // The pen editor: loads its data behind the overlay; the load shows the panel (StatePencilUI).
    void StatePenciLEditlUI();
    void StatePencilUI(bool state);
    void StateTankEditlUI();
    void StateTankUI(bool state);
    void NewGun(bool state);
    void UpgradeWin(bool state);
    // Back one level: from the inventory out of the gun panel, from the catalogue or the upgrade panel
    // back to the inventory.
    void SelectedBackBtn();
    void DefaultUIEdit();
    // Redraws every upgrade line item.
    void StateGrid();

private:
    GeneralMenu *Switcher();
};
