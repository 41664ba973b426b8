/*
 * Start draws the display sections from the player's data, brings the tutorial in line with the
 * flags in SaveManager::globals, and then handles the rating prompt. After that the code runs on
 * presses and calls from other screens: tutorial steps walk through lists of highlight frames with
 * two counters, and avatar locking compares the player's level with a table of gates. Progress
 * lives in the shared flags record, and the battle step also sends a value to the backend. Scene
 * references are tested before use, so a menu that lacks some of them still works with the rest.
 */
#include "game/menus/AttributesOfChanges.h"

#include "backend/Backend.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/social/avaterItem.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace {
// The child at `index` of `parent`, or nullptr when it has none there.
Transform *ChildAt(Transform *parent, int index) {
    return parent && index >= 0 && index < parent->childCount() ? parent->GetChild(index) : nullptr;
}

void SetActive(Transform *t, bool shown) {
    if (t)
        t->gameObject()->SetActive(shown);
}

// Copies the position alone, and does nothing unless both ends are set.
void MoveTo(const Ref<Transform> &frame, const Ref<Transform> &target) {
    if (frame && target)
        frame->SetPosition(target->position());
}
} // namespace

// The prompt is judged before the counter moves on, so each opening uses the number stored by the
// one before: a stored 5 can still prompt, and only then wraps to 1.
void AttributesOfChanges::Start() {
    RedrawCounters();
    playerData_section.LoadText();
    statistic_section.LoadText();
    statistic_section.LoadModeGame();
    pricsBasaGun_section.LoadText();
    CheckStateElement();
    WindowRateAs();
    TimerRateAs();
}

void AttributesOfChanges::RedrawCounters() {
    paper_section.LoadText();
    glue_section.LoadText();
    gold_section.LoadText();
    drawing_section.LoadText();
    drawing_section.Amount_of_drawings();
}

// Also called by the gun editor through EditMenu::StateCreateGunsUI, so it has to bear being run
// repeatedly: it sets states from the flags and counts nothing.
void AttributesOfChanges::CheckStateElement() {
    TutorialMenu_section.StateUIElement();
    const GlobalsVar &flags = SaveManager::globals;
    if (!flags.START_GAME_BATTLE) {
        if (TutorialMenu_section.start_game_battle)
            TutorialMenu_section.start_game_battle->SetActive(true);
        TutorialMenu_section.PoupapState(8);
    }
    // Frames and targets are paired up to the end of the shorter list, so surplus entries in
    // either one are left alone.
    if (!flags.TUTORIAL_STEP_0)
        for (size_t i = 0; i < m_targetRectTansform.size() && i < m_bgRectTransform.size(); ++i)
            MoveTo(m_bgRectTransform[i], m_targetRectTansform[i]);
}

void AttributesOfChanges::WindowRateAs() {
    const GlobalsVar &flags = SaveManager::globals;
    // The counter runs 1 to 5; the prompt comes at 3, 4 and 5. A stored counter of 0 or below never
    // shows it rather than dividing by it.
    bool due = flags.ctnRATE_AS > 0 && 5 / flags.ctnRATE_AS == 1;
    // Integer division sets the range: 5 / 2 is 2, while 5 / 3, 5 / 4 and 5 / 5 are 1. A counter
    // of 6 gives 0 and does not prompt.
    if (StaticVariables::Level >= 3 && !flags.RATE_AS && due && windowRateAs)
        windowRateAs->SetActive(true);
}

void AttributesOfChanges::TimerRateAs() {
    int &counter = SaveManager::globals.ctnRATE_AS;
    // Counts 1, 2, 3, 4, 5 and back to 1. A stored value of 0 or below climbs into that range, and
    // one above 5 stays as it is.
    if (counter < 5)
        ++counter;
    else if (counter == 5)
        counter = 1;
    SaveManager::Save();
}

// Setting RATE_AS ends the prompts, because WindowRateAs tests it. It is set once the store page
// is requested, whether or not a rating follows.
void AttributesOfChanges::ApplyRateUS() {
    Application::OpenURL(linkStore);
    SaveManager::globals.RATE_AS = true;
    SaveManager::Save();
}

void AttributesOfChanges::PressedCreateAvatar() {
    onceFind = true;
}

// The scene search runs only while onceFind is set and clears it at the end, so repeated calls
// cost nothing until PressedCreateAvatar sets it again. Gates are handed out by position in the
// search result.
void AttributesOfChanges::LockAvaController() {
    if (!onceFind)
        return;
    avaterItemCS_array.clear();
    for (avaterItem *entry : FindObjectsOfType<avaterItem>())
        avaterItemCS_array.emplace_back(entry);
    for (size_t i = 0; i < avaterItemCS_array.size(); ++i)
        if (avaterItem *entry = avaterItemCS_array[i].get())
            LockAvatarEntry(i, entry->index, entry->lockObj.get(), entry->myToggle.get(), entry->arrayImg.get());
    onceFind = false;
}

bool AttributesOfChanges::LockAvatarEntry(size_t position, int &index, GameObject *lockObj, Toggle *myToggle,
                                          Image *arrayImg) const {
    if (position >= lvlAVa.size()) {
        Log::Error("Avatar lock: entry " + std::to_string(position) + " has no level gate");
        return false;
    }
    // The reference writes the required level into the caller's own entry. At level 10, position 5
    // (level 11) is locked and position 6 (level 9) is open; position 11 needs level 0.
    index = lvlAVa[position];
    bool locked = StaticVariables::Level < index;
    if (lockObj)
        lockObj->SetActive(locked);
    if (myToggle)
        myToggle->interactable = !locked;
    if (arrayImg)
        arrayImg->color = locked ? Color(0.14f, 0.14f, 0.14f, 1.0f) : Color::white();
    return true;
}

void AttributesOfChanges::FireWork() {
    if (!fireWork)
        return;
    // The object is activated first, since it may have been left inactive and the effect has to be
    // on a live object to be seen.
    fireWork->gameObject()->SetActive(true);
    fireWork->Play();
}

void AttributesOfChanges::StartBattle() {
    TutorialMenu_section.ClossedTutorialNotivication();
    SaveManager::globals.START_GAME_BATTLE = true;
    SaveTutorialVar("1,0,1,0");
}

// The connection guard is armed before the request goes out, and here only the success answer
// disarms it; the error answer just logs.
void AttributesOfChanges::SaveTutorialVar(const std::string &value) {
    StableConnectionSecure::Arm();
    Backend::Client().UpdateUserData(
        {{"tutorialMenu", value}}, UserDataPermission::Public, [] { StableConnectionSecure::Disarm(); },
        [](const BackendError &) { Log::Error("Error update new player data"); }, Guard());
}

// Handles four tutorial presses in two stages: 0 and 1 count while TUTORIAL_STEP_0 is unset and
// CheckAllBool is false, 2 and 3 once TUTORIAL_STEP_1 is set. Other combinations do nothing. The
// indices do not overlap, so one press runs at most one branch.
void AttributesOfChanges::PressedMenuTutorial(int index) {
    const GlobalsVar &flags = SaveManager::globals;
    TutorialMenu &tutorial = TutorialMenu_section;
    Transform *window =
        tutorial.m_TutorialWindowNotifiication ? tutorial.m_TutorialWindowNotifiication->transform() : nullptr;
    Image *windowImage = window ? window->gameObject()->GetComponent<Image>() : nullptr;
    // ChildAt and SetActive accept nullptr, so a missing window or child drops only its own step.
    // The notice's children 1 and 2 are alternatives: press 1 shows the first, press 2 the second.
    Transform *stepNotice = ChildAt(window, 1);

    if (!flags.TUTORIAL_STEP_0 && !playerData_section.CheckAllBool()) {
        if (index == 0) {
            SetActive(ChildAt(window, 0), true);
            tutorial.TutorialState(0);
        } else if (index == 1) {
            tutorial.TutorialState(1);
            if (windowImage)
                windowImage->sprite = tutorial.bgSpriteTutorial(0);
            SetActive(stepNotice, true);
            SetActive(ChildAt(stepNotice, 1), true);
            SetActive(ChildAt(stepNotice, 2), false);
            tutorial.PoupapState(0);
        }
    }
    if (SaveManager::globals.TUTORIAL_STEP_1) {
        if (index == 3) {
            SwtichPoupapBtnUpgrade();
        } else if (index == 2) {
            tutorial.TutorialState(2);
            if (windowImage)
                windowImage->sprite = tutorial.bgSpriteTutorial(0);
            SetActive(stepNotice, true);
            SetActive(ChildAt(stepNotice, 1), false);
            SetActive(ChildAt(stepNotice, 2), true);
            tutorial.PoupapState(9);
        }
    }
}

// Each press handles frame ctn_poupap and popup ctn_poupap + 1, because popup 0 was already used
// by PressedMenuTutorial(1). With three frames, presses go to popups 1, 2 and 3, and the fourth
// closes the notice and opens the closing message. The counter then stays at the end.
void AttributesOfChanges::SwtichPoupapBtn() {
    TutorialMenu &tutorial = TutorialMenu_section;
    if (ctn_poupap < static_cast<int>(tutorial.m_bg.size())) {
        tutorial.StateArrayBg(ctn_poupap, tutorial.m_bg);
        tutorial.PoupapState(ctn_poupap + 1);
        SoundManagerUI::Play("0,0");
        ++ctn_poupap;
        return;
    }
    tutorial.ClossedTutorialNotivication();
    PoupapGracTutorial("grac_title_poupap_menu");
}

// Works like SwtichPoupapBtn with its own counter and frames, but without sound or closing
// message. Popups start at 10, following the 9 used by PressedMenuTutorial(2).
void AttributesOfChanges::SwtichPoupapBtnUpgrade() {
    TutorialMenu &tutorial = TutorialMenu_section;
    if (ctn_poupap_upgrade < static_cast<int>(tutorial.m_bg_upgrade.size())) {
        tutorial.StateArrayBg(ctn_poupap_upgrade, tutorial.m_bg_upgrade);
        tutorial.PoupapState(ctn_poupap_upgrade + 10);
        ++ctn_poupap_upgrade;
        return;
    }
    tutorial.ClossedTutorialNotivication();
}

void AttributesOfChanges::BackTutorialMenu() {
    TutorialMenu_section.ClossedTutorialNotivication();
}

// The window opens and sounds even when its text line or the localization manager is missing; only
// the text then stays as it was.
void AttributesOfChanges::PoupapGracTutorial(const std::string &key) {
    if (!m_poupap_grac_window)
        return;
    m_poupap_grac_window->SetActive(true);
    SoundManagerUI::Play("10,0");
    Transform *holder = ChildAt(ChildAt(m_poupap_grac_window->transform(), 0), 0);
    Text *text = holder ? holder->gameObject()->GetComponent<Text>() : nullptr;
    if (text && LocalizationManager::instance)
        text->text = LocalizationManager::instance->GetLocalizedValue(key);
}

void AttributesOfChanges::PressedSwtichStudyUpgrade(bool state) {
    std::vector<Ref<GameObject>> &frames = TutorialMenu_section.m_bg_upgrade;
    // Frame 1 is touched only in the upgrade stage and only if the list has at least two entries.
    if (SaveManager::globals.TUTORIAL_STEP_1 && frames.size() > 1 && frames[1])
        frames[1]->SetActive(state);
}

// Moves frame 10, so the frame list needs at least 11 entries; the index picks the target place,
// not the frame.
void AttributesOfChanges::PostionBgUpdate(int index) {
    if (m_bgRectTransform.size() <= 10 || index < 0 || static_cast<size_t>(index) >= m_targetStep_1_Transform.size()) {
        Log::Error("Menu tutorial: no frame place " + std::to_string(index));
        return;
    }
    MoveTo(m_bgRectTransform[10], m_targetStep_1_Transform[index]);
}
