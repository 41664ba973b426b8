/*
 * Saves the player's profile and reflects the result in the menu. CreatePlayerData starts a save:
 * a changed nickname goes through UpdateNickName first, whose success callback continues with
 * UpdatePlayerData, which gathers region and visibility into fields and sends them with the
 * avatar. The shared values in StaticVariables change in the success callbacks, so a failed
 * request leaves the values it was to store as they were. The overlay of EditMenu goes up and the
 * watchdog is armed for each request; a refused name turns the same overlay into a timed warning.
 */
#include "game/menus/social/MainProfilMenu.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/armoury/InvartoryOrifolWindow.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/SocialScreens.h"
#include "ui/Animator.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/ScrollPager.h"
#include "ui/Text.h"

namespace {
constexpr float WarningSeconds = 4.0f;

// Accepts a null parent and returns null for a missing path, so callers can pass Overlay()
// straight in and test just the result.
GameObject *Child(GameObject *parent, const std::string &path) {
    Transform *found = parent ? parent->transform()->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}
} // namespace

// Looks the hub up on first use and keeps the reference; while none is found the search is
// repeated on the next call, so callers must handle null.
AttributesOfChanges *MainProfilMenu::AttributesOfChangesCS() {
    if (!m_AttributesOfChangesCS)
        m_AttributesOfChangesCS = FindObjectOfType<AttributesOfChanges>();
    return m_AttributesOfChangesCS.get();
}

GeneralMenu *MainProfilMenu::GeneralMenuCS() {
    if (!m_GeneralMenuCS)
        m_GeneralMenuCS = FindObjectOfType<GeneralMenu>();
    return m_GeneralMenuCS.get();
}

// The first screen to wake keeps the instance; a second one does not replace it.
void MainProfilMenu::Awake() {
    if (!instance)
        instance = this;
}

// Clears the pointer just for the registered screen, so destroying a duplicate leaves the working
// instance in place.
void MainProfilMenu::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void MainProfilMenu::Start() {
    DisplayingAflag();
    if (dropAvatar)
        dropAvatar->SetValue(StaticVariables::avatar_id);
}

// Exact, case-sensitive match: "CN" gives 2, while "cn" or an empty text gives -1.
int MainProfilMenu::RegionIndex(const std::string &code) {
    for (int i = 0; i < RegionCount; ++i)
        if (code == RegionCodes[i])
            return i;
    return -1;
}

void MainProfilMenu::DisplayingAflag() {
    ScrollPager *chooser = regionValue.get();
    if (!chooser)
        return;
    int stored = RegionIndex(StaticVariables::region_name);
    // An unknown stored code keeps the page shown, placed without gliding all the same.
    chooser->SetPage(stored >= 0 ? stored : chooser->page(), false);
}

void MainProfilMenu::SwtichAvatar() {
    if (GeneralMenu *menu = GeneralMenuCS(); menu && dropAvatar)
        menu->LoadAvatar(dropAvatar->value());
}

void MainProfilMenu::NextUpDamege() {
    if (next_lvl)
        next_lvl->CrossFade("next_lvl", 0.1f);
    if (!amounDamageTextLvlText)
        return;
    const std::vector<int> *levels =
        GameCloudPreference::instance ? &GameCloudPreference::instance->levelProgressions : nullptr;
    if (!levels || levels->empty()) {
        Log::Error("Next level damage: the level table is empty");
        return;
    }
    // Widened before adding one so the largest int cannot overflow. The index is then held inside
    // the table: with three entries, level 0 reads entry 1, level 5 gives 6 and reads entry 2, and
    // level -5 gives -4 and reads entry 0.
    long long next = static_cast<long long>(StaticVariables::Level) + 1;
    size_t index = next < 0 ? 0 : std::min(static_cast<size_t>(next), levels->size() - 1);
    amounDamageTextLvlText->text =
        std::to_string(StaticVariables::AmountDamage) + " / " + std::to_string((*levels)[index]);
}

void MainProfilMenu::CreatePlayerData() {
    // Without an input field the stored name is compared with itself, so the save skips the rename
    // and sends just the user data.
    std::string nickName = creantePlayerName ? creantePlayerName->text() : StaticVariables::PlayerName;
    if (nickName == StaticVariables::PlayerName)
        UpdatePlayerData();
    else
        UpdateNickName(nickName);
}

void MainProfilMenu::UpdateNickName(const std::string &nickName) {
    ShowOverlay(true);
    SocialScreens::ArmWatchdog();
    Backend::Client().UpdateDisplayName(
        nickName,
        [this, nickName](const std::string &shown) {
            Log::Info("New PlayerName <color=yellow>" + shown + "</color>");
            // Must be stored before UpdatePlayerData runs, because its success callback writes
            // this value back into the input field.
            StaticVariables::PlayerName = nickName;
            SocialScreens::DisarmWatchdog();
            UpdatePlayerData();
        },
        [this](const BackendError &error) { OnNickNameError(error); }, Guard());
}

void MainProfilMenu::OnNickNameError(const BackendError &error) {
    // A refused name is the player's to mend, not a lost connection: no reload.
    if (error.code == BackendProtocol::NameNotAvailable || error.code == BackendProtocol::InvalidDisplayName) {
        SocialScreens::DisarmWatchdog();
        if (error.code == BackendProtocol::NameNotAvailable)
            UnavailableNickName();
        else
            ShowNameWarning("invalidNickName");
        return;
    }
    Log::Error("Error update new name");
    Log::Error(error.message);
}

void MainProfilMenu::UpdatePlayerData() {
    ShowOverlay(true);
    // These two calls fill region_value and visibility, so they have to run before the copies
    // below are taken.
    RegoinUpdate(0);
    ReverseParsVisibility();
    SocialScreens::ArmWatchdog();
    // The callbacks capture copies, so what is stored on success is what was sent, even if the
    // player moves the chooser or list while the request runs.
    int avatar = dropAvatar ? dropAvatar->value() : StaticVariables::avatar_id;
    std::string region = region_value;
    std::string flags = visibility;
    Backend::Client().UpdateUserData(
        {{"IconID", std::to_string(avatar)}, {"Region", region}, {"Visibility", flags}}, UserDataPermission::Public,
        [this, avatar, region, flags] {
            Log::Info("New Player Data <color=yellow>" + std::to_string(avatar) + " " + region + "</color>");
            Log::Info("New Visibility <color=yellow>" + flags + "</color>");
            StaticVariables::region_name = region;
            StaticVariables::avatar_id = avatar;
            if (creantePlayerName)
                creantePlayerName->SetText(StaticVariables::PlayerName);
            SocialScreens::DisarmWatchdog();
            SendingSuccessful();
        },
        [this](const BackendError &error) {
            Log::Error("Error update new player data");
            Log::Error(error.message);
            SendError();
        },
        Guard());
}

void MainProfilMenu::RegoinUpdate(int) {
    if (!regionValue)
        return;
    // The int argument is ignored and the page is read from the chooser. A page outside the code
    // table keeps the previous region_value.
    int page = regionValue->page();
    if (page >= 0 && page < RegionCount)
        region_value = RegionCodes[page];
}

void MainProfilMenu::ReverseParsVisibility() {
    // Cleared first, or a second save would append to the first. Flags 1, 0, 1 become "1,0,1"; an
    // empty list gives an empty text.
    visibility.clear();
    for (size_t i = 0; i < StaticVariables::visible.size(); ++i) {
        visibility += i ? "," : "";
        visibility += std::to_string(StaticVariables::visible[i]);
    }
}

void MainProfilMenu::SendingSuccessful() {
    InvartoryOrifolWindow::ProfileIcons icons = InvartoryOrifolWindow::IconsOf(iconProfill);
    InvartoryOrifolWindow::ColorProfIcon({1, 1, 1, 0}, icons);
    if (GeneralMenu *menu = GeneralMenuCS())
        menu->StateProfilUI(false);
    ShowOverlay(false);
    if (AttributesOfChanges *hub = AttributesOfChangesCS())
        hub->playerData_section.LoadText();
}

// Closes the profile and the overlay as a success does, but leaves the icons and the hub's texts
// alone since nothing was saved.
void MainProfilMenu::SendError() {
    if (GeneralMenu *menu = GeneralMenuCS())
        menu->StateProfilUI(false);
    ShowOverlay(false);
}

void MainProfilMenu::UnavailableNickName() {
    ShowNameWarning("unavailableNickName");
}

void MainProfilMenu::ShowNameWarning(const std::string &key) {
    GameObject *overlay = Overlay();
    // The paper and the text line belong to the shared overlay, so what is switched on here is
    // undone by CloseWarningMenu after WarningSeconds. Without a localization manager the key
    // itself is shown.
    if (GameObject *paper = Child(overlay, "bg/paper"))
        paper->SetActive(true);
    if (GameObject *line = Child(overlay, "Text"); line && line->GetComponent<Text>())
        line->GetComponent<Text>()->text =
            LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    ShowOverlay(true);
    Invoke("CloseWarningMenu", WarningSeconds, &MainProfilMenu::CloseWarningMenu);
}

void MainProfilMenu::CloseWarningMenu() {
    GameObject *overlay = Overlay();
    ShowOverlay(false);
    if (GameObject *line = Child(overlay, "Text"); line && line->GetComponent<Text>())
        line->GetComponent<Text>()->text.clear();
    if (GameObject *paper = Child(overlay, "bg/paper"))
        paper->SetActive(false);
}

// Falls back to a scene search when EditMenu has not registered its instance; null when there is
// no menu or it has no blank window.
GameObject *MainProfilMenu::Overlay() {
    EditMenu *menu = EditMenu::instance ? EditMenu::instance : FindObjectOfType<EditMenu>();
    return menu ? menu->blankWindow.get() : nullptr;
}

void MainProfilMenu::ShowOverlay(bool shown) {
    if (GameObject *overlay = Overlay())
        overlay->SetActive(shown);
}
