/*
 * Compares the saved flags each fixed step; with both watches on, the STEP_1 result is applied
 * last and wins.
 */
#include "game/menus/enableTutorial.h"

#include "engine/GameObject.h"
#include "game/foundation/SaveManager.h"

void enableTutorial::FixedUpdate() {
    const GlobalsVar &flags = SaveManager::globals;
    if (STEP_0)
        gameObject()->SetActive(flags.TUTORIAL_STEP_0 == m_state_step_0);
    if (STEP_1)
        gameObject()->SetActive(flags.TUTORIAL_STEP_1 == m_state_step_1);
}
