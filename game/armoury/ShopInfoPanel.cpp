/*
 * Finds a panel's parts by child name, fills or empties them, and switches the panel; the sound
 * and text helpers go through the two managers and cope with their absence.
 */
#include "game/armoury/ShopInfoPanel.h"

#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "ui/Text.h"

namespace {
void SetText(GameObject *panel, const std::string &value) {
    if (Transform *label = panel->transform()->Find("Text"))
        if (Text *text = label->gameObject()->GetComponent<Text>())
            text->text = value;
}

void SetBackdrop(GameObject *panel, bool shown) {
    if (Transform *paper = panel->transform()->Find("bg/paper"))
        paper->gameObject()->SetActive(shown);
}
} // namespace

void ShopInfoPanel::Show(GameObject *panel, const std::string &key) {
    if (!panel)
        return;
    // The panel is switched on last, so it appears with its backdrop and text already set.
    SetBackdrop(panel, true);
    SetText(panel, Localized(key));
    panel->SetActive(true);
}

void ShopInfoPanel::Hide(GameObject *panel) {
    if (!panel)
        return;
    panel->SetActive(false);
    SetText(panel, "");
    SetBackdrop(panel, false);
}

void ShopInfoPanel::Sound(const std::string &code) {
    // While the manager's instance is unset the scene is searched; with none found, no sound
    // plays.
    SoundManagerUI *sounds = SoundManagerUI::instance ? SoundManagerUI::instance : FindObjectOfType<SoundManagerUI>();
    if (sounds)
        sounds->PlayAudioEvent(code);
}

std::string ShopInfoPanel::Localized(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}
