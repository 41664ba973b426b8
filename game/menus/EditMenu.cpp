/*
 * Switches the panels of the gun, pen and tank editors and shows their wait overlay and notices.
 * Opening the pen or tank editor hides the other panels, raises the overlay and asks that panel's
 * editor to update; StatePencilUI or StateTankUI then shows the panel and lowers the overlay.
 * Which screen is open is not stored anywhere: SelectedBackBtn works it out from the active flags
 * of the panels, so every method that switches them has to leave a combination it recognizes.
 */
#include "game/menus/EditMenu.h"

#include "backend/BackendTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/services/AdsManager.h"
#include "ui/Text.h"

namespace {
void Show(const Ref<GameObject> &go, bool shown) {
    if (go)
        go->SetActive(shown);
}

bool Shown(const Ref<GameObject> &go) {
    return go && go->activeSelf();
}

// The editor on a panel; the panel may be inactive, so it is looked up on the object itself.
PencilAndTankEdit *EditorOn(const Ref<GameObject> &panel) {
    return panel ? panel->GetComponent<PencilAndTankEdit>() : nullptr;
}
} // namespace

// The first menu to wake keeps the shared pointer. OnDestroy clears it only for that one, so
// destroying a second menu does not unregister the first.
void EditMenu::Awake() {
    if (!instance)
        instance = this;
}

void EditMenu::Start() {
    if (SaveManager::globals.TUTORIAL_STEP_1)
        Show(Check, true);
}

void EditMenu::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

// Prefers the assigned reference and otherwise looks on this object; callers must still test for
// nullptr.
GeneralMenu *EditMenu::Switcher() {
    if (GeneralMenuCS)
        return GeneralMenuCS.get();
    return GetComponent<GeneralMenu>();
}

void EditMenu::StartSuccessful() {
    Show(blankWindow, true);
}

void EditMenu::SendingSuccessful() {
    if (!blankWindow)
        return;
    blankWindow->SetActive(false);
    // The line is emptied so that the next wait does not open with the text of the last one.
    if (Transform *line = blankWindow->transform()->Find("Text"))
        if (Text *text = line->gameObject()->GetComponent<Text>())
            text->text.clear();
}

// Acts as a toggle: while the notice is open, a call closes it whatever the index, and another
// call is needed to see a different message.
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

// Exactly the matching child is shown, so an index outside the list, such as -1, hides them all.
void EditMenu::MassageNotifocationArray(int index) {
    for (size_t i = 0; i < chieldWin.size(); ++i)
        Show(chieldWin[i], static_cast<int>(i) == index);
}

void EditMenu::ShowMessage(int index) {
    if (WinNotif)
        WinNotif->SetActive(true);
    MassageNotifocationArray(index);
}

// The overlay is lowered first so that it does not stay up with the notice. The log gets at most
// 32 characters of the code, while RefusalText receives it whole.
void EditMenu::ShowRefusal(const std::string &code) {
    SendingSuccessful();
    ShowMessage(RefusalPanel);
    Log::Warning("The server refused: " + code.substr(0, 32));
    if (RefusalPanel < static_cast<int>(chieldWin.size()) && chieldWin[RefusalPanel])
        if (Transform *line = chieldWin[RefusalPanel]->transform()->Find("Text"))
            if (Text *text = line->gameObject()->GetComponent<Text>())
                text->text = MenuAnswers::RefusalText(code);
}

void EditMenu::OnLoginFailure(const BackendError &error) {
    Log::Warning("Something went wrong with your first API call.  :(");
    Log::Error("Here's some debug information:");
    Log::Error(error.message);
    SendingSuccessful();
    MassageNotifocationArray(5);
}

void EditMenu::StateCreateGunsUI() {
    LoadDataGunClass.GetPlayerData();
    if (AttributesOfChangesCS)
        AttributesOfChangesCS->CheckStateElement();
}

// Only true does anything, so a toggle's "off" event cannot reset the panels. NewGun and
// UpgradeWin follow the same rule.
void EditMenu::StateEditGunsUI(bool state) {
    if (!state)
        return;
    if (GeneralMenu *general = Switcher())
        general->StateEditUI(true);
    Show(EditGunsUI, true);
    Show(EditPencilUI, false);
    Show(EditTankUI, false);
    Show(inventorySlots, true);
    Show(gunBasaKatalog, false);
    Show(VerificationGunEdit, false);
}

// The pen panel is not shown here: its editor is updated behind the overlay, and StatePencilUI
// does the showing. EditorOn finds the editor even on an inactive panel.
void EditMenu::StatePenciLEditlUI() {
    if (AdsManager::instance)
        AdsManager::instance->CacheRewardedVideo();
    if (GeneralMenu *general = Switcher())
        general->StateEditUI(true);
    Show(EditGunsUI, false);
    Show(EditTankUI, false);
    StartSuccessful();
    if (PencilAndTankEdit *editor = EditorOn(EditPencilUI))
        editor->UpdateMenu();
    else
        Log::Error("The pen editor panel has no editor");
}

void EditMenu::StatePencilUI(bool state) {
    Show(EditPencilUI, state);
    SendingSuccessful();
}

void EditMenu::StateTankEditlUI() {
    if (GeneralMenu *general = Switcher())
        general->StateEditUI(true);
    Show(EditGunsUI, false);
    Show(EditPencilUI, false);
    StartSuccessful();
    if (PencilAndTankEdit *editor = EditorOn(EditTankUI))
        editor->UpdateMenu();
    else
        Log::Error("The tank editor panel has no editor");
}

void EditMenu::StateTankUI(bool state) {
    Show(EditTankUI, state);
    SendingSuccessful();
}

void EditMenu::NewGun(bool state) {
    if (!state)
        return;
    Show(gunBasaKatalog, true);
    Show(basaKatalogItem, true);
    Show(inventorySlots, false);
    SoundManagerUI::Play("19,0");
}

// Hiding both the slots and the catalogue is what lets SelectedBackBtn recognize the upgrade
// window.
void EditMenu::UpgradeWin(bool state) {
    if (!state)
        return;
    Show(upgrade, true);
    Show(backFooterBtn, true);
    Show(gunBasaKatalog, false);
    Show(WinNotif, false);
    Show(basaKatalogItem, false);
    Show(inventorySlots, false);
}

// One press goes back one level: from the slots out of the editor, from the catalogue or the
// upgrade window to the slots. Unset panels count as hidden.
void EditMenu::SelectedBackBtn() {
    if (Shown(inventorySlots) && !Shown(gunBasaKatalog)) {
        if (GeneralMenu *general = Switcher())
            general->StateEditUI(false);
        Show(EditGunsUI, false);
    }
    if (Shown(gunBasaKatalog) && !Shown(inventorySlots)) {
        // Showing the slots here also makes the upgrade test below fail, so the same press does
        // not go on to close that window.
        Show(inventorySlots, true);
        Show(gunBasaKatalog, false);
        if (GunCreateManagerCS)
            GunCreateManagerCS->DisableWindowCreateGun();
    }
    if (Shown(upgrade) && !Shown(inventorySlots) && !Shown(gunBasaKatalog)) {
        Show(upgrade, false);
        Show(inventorySlots, true);
    }
}

// Leaves only the footer's back button showing among the panels it touches; EditGunsUI and the
// notice keep their state.
void EditMenu::DefaultUIEdit() {
    Show(inventorySlots, false);
    Show(gunBasaKatalog, false);
    Show(VerificationGunEdit, false);
    Show(upgrade, false);
    Show(backFooterBtn, true);
    Show(EditPencilUI, false);
    Show(EditTankUI, false);
}

// Redraws the lines of the whole upgrade tree, skipping empty entries.
void EditMenu::StateGrid() {
    for (const Ref<upgrade_gun_item> &item : itemArrayUpgrade)
        if (item)
            item->RenderingLine();
}
