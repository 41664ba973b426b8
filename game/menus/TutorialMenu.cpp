/*
 * Switches the tutorial's windows, notices and frames by index, at most one of a list at a time.
 * The methods keep no step of their own: the caller passes the index, and
 * ClossedTutorialNotivication returns the parts to hidden before another step is shown.
 */
#include "game/menus/TutorialMenu.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
void Show(const Ref<GameObject> &go, bool shown) {
    if (go)
        go->SetActive(shown);
}

// An index that matches no entry, such as -1, hides the whole list.
void ShowOnly(const std::vector<Ref<GameObject>> &list, int index) {
    for (size_t i = 0; i < list.size(); ++i)
        Show(list[i], static_cast<int>(i) == index);
}
} // namespace

void TutorialMenu::StateArrayBg(int index, const std::vector<Ref<GameObject>> &frames) {
    Show(m_bg_tutorial_menu, true);
    ShowOnly(frames, index);
}

void TutorialMenu::TutorialState(int index) {
    Show(m_TutorialWindowNotifiication, true);
    StateNotivication(index);
}

void TutorialMenu::StateNotivication(int index) {
    ShowOnly(m_stepsNotivication, index);
}

// Both objects depend on the saved flag alone, so this must be called again once the flag changes.
void TutorialMenu::StateUIElement() {
    bool repaired = SaveManager::globals.TUTORIAL_STEP_0;
    Show(m_btn_clossed_repair_currency, repaired);
    Show(m_edit_tank_btn, repaired);
}

void TutorialMenu::ClossedTutorialNotivication() {
    Show(m_TutorialWindowNotifiication, false);
    Show(m_poupap, false);
    if (m_TutorialWindowNotifiication) {
        Transform *window = m_TutorialWindowNotifiication->transform();
        // The child keeps its own active state while its parent is hidden, so it is switched off
        // here or it would reappear with the window's next opening.
        if (window->childCount() > 0)
            window->GetChild(0)->gameObject()->SetActive(false);
        if (Image *image = m_TutorialWindowNotifiication->GetComponent<Image>())
            image->sprite = nullptr;
    }
    Show(start_game_battle, false);
    Show(m_bg_tutorial_menu, false);
    ShowOnly(m_stepsNotivication, -1);
    ShowOnly(m_bg, -1);
    ShowOnly(m_bg_upgrade, -1);
}

// The index is checked before the text list is read; a number without a key is logged and the text
// stays as it was.
void TutorialMenu::PoupapState(int index) {
    Show(m_poupap, true);
    if (index < 0 || static_cast<size_t>(index) >= key_poupap_text.size()) {
        Log::Error("Menu tutorial: no popup text " + std::to_string(index));
        return;
    }
    if (m_text_poupap && LocalizationManager::instance)
        m_text_poupap->text = LocalizationManager::instance->GetLocalizedValue(key_poupap_text[index]);
}

SpritePtr TutorialMenu::bgSpriteTutorial(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_tutBg_sperites.size())
        return nullptr;
    return m_tutBg_sperites[index];
}
