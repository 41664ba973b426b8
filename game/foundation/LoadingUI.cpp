/*
 * Sets the master volume from the saved sound flag and shows loading steps as they are reported;
 * widgets that are not assigned are skipped.
 */
#include "game/foundation/LoadingUI.h"

#include "engine/GameObject.h"

#include "audio/AudioListener.h"
#include "game/foundation/SaveManager.h"
#include "ui/Animator.h"
#include "ui/Slider.h"
#include "ui/Text.h"

void LoadingUI::Start() {
    AudioListener::volume = SaveManager::globals.SOUND ? 1.0f : 0.0f;
}

void LoadingUI::StateIntiUI(const std::string &state_title) {
    if (InitWindow)
        InitWindow->SetActive(true);
    if (stateInit_text)
        stateInit_text->text = state_title;
    // Counts calls rather than measured progress: the third call sets the bar to 3, in the
    // slider's own units.
    progressBarValue += 1.0f;
    if (loadBar)
        loadBar->SetValue(progressBarValue);
}

void LoadingUI::ApplyLoadDataBase() {
    if (m_anim_finish_load)
        m_anim_finish_load->Play("ok loading");
}
