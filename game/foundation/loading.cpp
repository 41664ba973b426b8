/*
 * Chooses the next scene from "result_gdpr"; a missing value counts as 0.
 */
#include "game/foundation/loading.h"

#include "engine/Engine.h"
#include "game/scenes/FoundationScenes.h"

void loading::Start() {
    SceneManager::LoadScene(PlayerPrefs::GetInt("result_gdpr", 0) != 0 ? BootSceneName : "GDPR");
}
