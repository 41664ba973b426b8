#pragma once

// The boot scene: the loading screen, the boot routine, the login chain and the persistent
// singletons.
inline constexpr const char *BootSceneName = "boot";

// Registers the scenes "loading", "GDPR" and the boot scene, and the start-up hook that loads the
// local flags. Call after Engine::Reset and before Engine::Boot("loading").
void RegisterFoundationScenes();

void BuildLoadingScene();
void BuildGdprScene();
void BuildBootScene();
