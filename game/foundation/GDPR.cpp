/*
 * Fills in the consent text, stores the player's answer and swaps the question for the matching
 * result panel, whose closing loads the boot scene.
 */
#include "game/foundation/GDPR.h"

#include "engine/Engine.h"
#include "game/scenes/FoundationScenes.h"
#include "ui/Text.h"

void GDPR::Start() {
    if (mainText)
        mainText->text = std::string(LeadIn) + mainString;
}

void GDPR::Answer(int yes) {
    // Set for either answer; the choice itself is in the second key.
    PlayerPrefs::SetInt("result_gdpr", 1);
    PlayerPrefs::SetInt("result_gdpr_sdk", yes);
    if (mainPanel)
        mainPanel->SetActive(false);
    if (Ref<GameObject> panel = yes ? yesPanel : noPanel)
        panel->SetActive(true);
}

void GDPR::onYesClick() {
    Answer(1);
}

void GDPR::onNoClick() {
    Answer(0);
}

void GDPR::onPLClick() {
    Application::OpenURL(privacyPolicyUrl);
}

void GDPR::onCloseClick() {
    SceneManager::LoadScene(BootSceneName);
}
